// Commands that the driver offers and the firmware has no use for: only their layouts are known.
#pragma once

#include "rtl8651/command.h"

namespace qm7::rtl8651 {

inline int rtl8651a_cmd62(uint32_t a, const char* interface, int8_t c, const void* d) {
    return issueOn<Shape::B>(interface, Command{62}, a, interface, c, d);
}
inline int rtl8651_cmd70(uint32_t a, uint32_t b) {
    return issue<Shape::B>(Command{70}, a, b);
}
inline int rtl8651_cmd2004(uint32_t a) {
    return issue<Shape::A>(Command{2004}, a);
}
inline int rtl8651_cmd2014(uint32_t a, uint32_t b) {
    return issue<Shape::A>(Command{2014}, a, b);
}
inline int rtl8651_cmd2015(uint32_t a, uint32_t b) {
    return issue<Shape::A>(Command{2015}, a, b);
}
inline int rtl8651_cmd2019(int8_t a, int8_t b) {
    return issue<Shape::A>(Command{2019}, a, b);
}
inline int rtl8651_cmd2021(uint32_t a, uint32_t b) {
    return issue<Shape::A>(Command{2021}, a, b);
}
inline int rtl8651_cmd2025(uint32_t a, uint32_t b, uint32_t c) {
    return issue<Shape::B>(Command{2025}, a, b, &c);
}
inline int rtl8651_cmd2026(uint32_t a, uint32_t b, uint32_t c) {
    return issue<Shape::B>(Command{2026}, a, b, &c);
}
inline int rtl8651_cmd2027(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return issue<Shape::A>(Command{2027}, a, b, c, d);
}
inline int rtl8651_cmd2030(uint32_t a) {
    return issue<Shape::A>(Command{2030}, a);
}
inline int rtl8651_cmd2034(int16_t a, int8_t b, uint32_t c, uint16_t d, uint32_t e, uint32_t f,
                           uint32_t g, uint16_t h) {
    return issue<Shape::A>(Command{2034}, a, b, c, d, e, f, g, h);
}
inline int rtl8651_cmd2048(uint32_t a) {
    return issue<Shape::D>(Command{2048}, a);
}
inline int rtl8651_cmd2061(uint32_t a, uint32_t b) {
    return issue<Shape::E>(Command{2061}, a, b);
}
inline int rtl8651_cmd2737(uint16_t a, uint16_t b, uint32_t c) {
    return issue<Shape::B>(Command{2737}, a, b, c);
}
inline int rtl8651_cmd2738(uint16_t a) {
    return issue<Shape::C>(Command{2738}, a);
}
inline int rtl8651_cmd2739(uint32_t a) {
    return issue<Shape::C>(Command{2739}, a);
}
inline int rtl8651_cmd2740(uint32_t a) {
    return issue<Shape::C>(Command{2740}, a);
}
inline int rtl8651_cmd2742(int8_t a) {
    return issue<Shape::C>(Command{2742}, a);
}
inline int rtl8651_cmd2743(int8_t a) {
    return issue<Shape::C>(Command{2743}, a);
}
inline int rtl8651_cmd2745(int8_t a) {
    return issue<Shape::C>(Command{2745}, a);
}
inline int rtl8651_cmd2746(uint32_t a) {
    return issue<Shape::B>(Command{2746}, a);
}
inline int rtl8651_cmd2747(uint32_t a) {
    return issue<Shape::B>(Command{2747}, a);
}
inline int rtl8651_cmd2748(uint32_t a, uint32_t b, uint8_t c, uint16_t d, uint16_t e) {
    return issue<Shape::A>(Command{2748}, &a, &b, &c, &d, &e);
}
inline int rtl8651_cmd2749(int8_t a) {
    return issue<Shape::C>(Command{2749}, a);
}
inline int rtl8651_cmd2750(int8_t a) {
    return issue<Shape::C>(Command{2750}, a);
}
inline int rtl8651_cmd2751(uint32_t a, uint32_t b, uint32_t c) {
    return issue<Shape::B>(Command{2751}, &a, &b, &c);
}
inline int rtl8651_cmd2752(uint32_t a) {
    return issue<Shape::C>(Command{2752}, a);
}
inline int rtl8651_cmd2753(uint32_t a, uint32_t b, uint32_t c) {
    return issue<Shape::B>(Command{2753}, a, &b, &c);
}
inline int rtl8651_cmd2754(uint32_t a, uint32_t b) {
    return issue<Shape::B>(Command{2754}, a, &b);
}
inline int rtl8651_cmd2756(uint32_t a, uint32_t b) {
    return issue<Shape::B>(Command{2756}, a, &b);
}
inline int rtl8651_cmd2757(uint32_t a, uint32_t b) {
    return issue<Shape::B>(Command{2757}, a, b);
}
inline int rtl8651_cmd2960(uint32_t a) {
    return issue<Shape::B>(Command{2960}, a);
}

}  // namespace qm7::rtl8651
