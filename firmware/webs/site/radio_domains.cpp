#include "webs/site/radio_domains.h"

namespace qm7 {
namespace {

struct Domain {
    uint16_t code;
    const char* name;
};

constexpr Domain domains[] = {
    {0x00, "NO_ENUMRD"},      {0x03, "NULL1_WORLD"},  {0x07, "NULL1_ETSIB"},
    {0x08, "NULL1_ETSIC"},    {0x10, "FCC1_FCCA"},    {0x11, "FCC1_WORLD"},
    {0x20, "FCC2_FCCA "},     {0x21, "FCC2_WORLD"},   {0x22, "FCC2_ETSIC"},
    {0x30, "ETSI4_WORLD"},    {0x32, "ETSI3_ETSIA"},  {0x33, "ETSI_RESERVED"},
    {0x34, "ETSI6_WORLD"},    {0x35, "ETSI2_WORLD"},  {0x36, "ETSI3_WORLD"},
    {0x37, "ETSI1_WORLD"},    {0x38, "ETSI4_ETSIC"},  {0x39, "ETSI5_WORLD"},
    {0x40, "MKK1_MKKA"},      {0x41, "MKK1_MKKB"},    {0x42, "APL4_WORLD"},
    {0x43, "MKK2_MKKA"},      {0x44, "APL_RESERVED"}, {0x45, "APL2_WORLD"},
    {0x46, "APL2_APLC"},      {0x47, "APL3_WORLD"},   {0x48, "MKK1_FCCA"},
    {0x49, "APL2_APLD"},      {0x52, "APL1_WORLD"},   {0x53, "APL1_FCCA"},
    {0x54, "APL1_APLA"},      {0x55, "APL1_ETSIC"},   {0x56, "APL2_ETSIC"},
    {0x60, "WOR0_WORLD"},     {0x61, "WOR1_WORLD"},   {0x62, "WOR2_WORLD"},
    {0x63, "WOR3_WORLD"},     {0x64, "WOR4_WORLD"},   {0x65, "WOR5_ETSIC"},
    {0x66, "WOR01_WORLD"},    {0x67, "WOR02_WORLD"},  {0x110, "FCC1"},
    {0x120, "FCC2"},          {0x130, "ETSI1"},       {0x140, "MKK1"},
    {0x150, "APL1"},          {0x198, "NULL1"},       {0x199, "WORLD"},
    {0x1FF, "DEBUG_REG_DMN"}, {0x230, "ETSI2"},       {0x240, "MKK2"},
    {0x250, "APL2"},          {0x330, "ETSI3"},       {0x350, "APL3"},
    {0x430, "ETSI4"},         {0x450, "APL4"},        {0x530, "ETSI5"},
    {0x630, "ETSI6"},         {0xA10, "FCCA"},        {0xA30, "ETSIA"},
    {0xA40, "MKKA"},          {0xB30, "ETSIB"},       {0xC30, "ETSIC"},
    {0xD50, "APLD"},
};

}  // namespace

const char* GetDomainName(uint32_t code) {
    for (const Domain& domain : domains) {
        if (domain.code == static_cast<uint16_t>(code)) return domain.name;
    }
    return "unknow";
}

}  // namespace qm7
