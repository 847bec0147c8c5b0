// What this firmware calls itself.
#pragma once

namespace qm7 {

inline constexpr char VER_FIRMWARE[] = "PZ4008";
inline constexpr char VER_DATE[] = "Tue, 21 Nov 2006";
inline constexpr char VER_BUILD[] = "0034";
inline constexpr char packageVersion[] = "0.6.5-2";
inline constexpr char switchDriverVersion[] = "3.6";

}  // namespace qm7
