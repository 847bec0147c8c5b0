/*
 * Decides which flash chips the board has, makes their contents for a new board and records the
 * chips in a setup file. fitFlash writes that file anew at power-on, which also clears earlier
 * faults. setFlashFaults maps the same file shared and changes the fault fields in place, so it
 * needs a board that is on.
 */
#include "flash.h"

#include "base/file.h"
#include "base/shared_memory.h"
#include "base/strings.h"
#include "platform/sim/board_files.h"
#include "platform/sim/nor/nor_flash.h"

namespace qm7::sim {
namespace {

using nor::BootBlocks;
using nor::NorPart;
using nor::NorSetup;

constexpr char defaultPart[] = "I28F640J3A";
constexpr uint32_t K = 1024;

bool bootsFromBottom(const NorPart& part) {
    return part.bootBlocks == BootBlocks::BottomUneven ||
           part.bootBlocks == BootBlocks::BottomEight8K;
}

// Where the board information starts within its chip. A bottom-boot part has it at 16 KiB; an 8
// MiB part without boot blocks has it 256 KiB below the end, at 0x7C0000. The parts tested by name
// are exceptions to the final 32 KiB case, so they must come before it.
uint32_t boardInfoWithin(const NorPart& part) {
    if (bootsFromBottom(part)) return 16 * K;
    if (part.bootBlocks == BootBlocks::None) return part.size() - 256 * K;
    if (part.name == "MX29LV640BT") return part.size() - 8 * K;
    if (part.name == "M29W320DT" || part.name == "MX29LV320AT") return part.size() - 24 * K;
    return part.size() - 32 * K;
}

// Two chips count as one address range, the second following the first. The first part is used
// without a null check, so the setup must hold a known first name, which setupOf and the default
// part ensure in fitFlash.
uint32_t boardInfoOffset(const NorSetup& setup) {
    const NorPart& first = *nor::findNorPart(setup.parts[0]);
    const NorPart* second = nor::findNorPart(setup.parts[1]);
    if (!second || bootsFromBottom(first)) return boardInfoWithin(first);
    return first.size() + boardInfoWithin(*second);
}

NorSetup setupOf(const std::vector<std::string>& parts) {
    NorSetup setup{};
    if (parts.size() > setup.parts.size()) fail("the board has room for two flash chips");
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!nor::findNorPart(parts[i])) {
            std::string known;
            for (const NorPart& part : nor::norParts()) known += concat(" ", part.name);
            fail(concat("no flash part ", parts[i], "; there are", known));
        }
        setup.parts[i] = parts[i];
    }
    return setup;
}

std::vector<std::string> fittedParts(const State& state) {
    NorSetup setup{};
    const auto stored = readFile(state.kept(simwire::flashSetupFile));
    // A setup file that is absent or has another size than the struct cannot be read back, so the
    // default part is taken.
    if (!stored || stored->size() != sizeof setup) return {defaultPart};
    std::memcpy(&setup, stored->data(), sizeof setup);
    if (setup.parts[1].empty()) return {setup.parts[0].str()};
    return {setup.parts[0].str(), setup.parts[1].str()};
}

std::string erasedCells(const NorSetup& setup) {
    std::string cells(setup.totalSize(), '\xFF');
    // Erased flash reads as ones. The address overwrites as many bytes as it has, so the text
    // keeps the chips' total size.
    return cells.replace(boardInfoOffset(setup), sizeof boardMac, asText(bytesOf(boardMac)));
}

}  // namespace

void fitFlash(const State& state, const std::vector<std::string>& parts) {
    const Path cells = state.kept(simwire::flashFile);
    const NorSetup setup = setupOf(parts.empty() ? fittedParts(state) : parts);
    if (!exists(cells)) {
        // Only a board without a flash file gets new cells. An existing file is left as it is and
        // just has its size compared, so chips of equal total size can be exchanged without losing
        // the contents.
        require(replaceFile(cells, erasedCells(setup), secretFile), "create the flash file");
    } else if (file_size(cells) != setup.totalSize()) {
        fail(concat(cells.native(), " is not the size of the flash chips; remove it for a blank ",
                    "board, or name its chips with --flash"));
    }
    require(replaceFile(state.kept(simwire::flashSetupFile),
                        {reinterpret_cast<const char*>(&setup), sizeof setup}),
            "describe the flash");
}

void setFlashFaults(const State& state, const FlashFaults& faults) {
    state.requirePower();
    const Fd file = openFile(state.kept(simwire::flashSetupFile), O_RDWR);
    const Mapping mapping = mapShared(file.get(), 0, sizeof(NorSetup));
    require(bool(mapping), "reach the flash");
    NorSetup& setup = *static_cast<NorSetup*>(mapping.get());
    setup.stuckWord = faults.stuckWord.value_or(0);
    // Offset 0 is a valid word, so a separate flag tells it from no stuck word.
    setup.hasStuckWord = faults.stuckWord.has_value();
    setup.eraseTimesOut = faults.eraseTimesOut;
    setup.writesUntilPowerCut = faults.writesUntilPowerCut;
}

}  // namespace qm7::sim
