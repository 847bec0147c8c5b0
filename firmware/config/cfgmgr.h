// The configuration manager: moves the attached record to and from flash. Only webs uses it, and
// only once the flash bus is open. Results are 0 for success and 1 for failure.
#pragma once

#include "config/record.h"

namespace qm7 {

// Loads the record from flash, replacing what it held. A damaged image is replaced by the factory
// settings.
uint32_t cfgmgr_init();

// Makes the manager ready to save, leaving the record as other programs have edited it.
void cfgmgr_initForWriting();

// Callers read and edit the record in place; these two copy nothing and only check their
// arguments. In a process whose manager is not initialised they first run cfgmgr_init, so the
// short-lived roles of webs must not call them.
uint32_t cfgmgr_read(TabId tabid, const void* subRecord);
uint32_t cfgmgr_write(TabId tabid, const void* subRecord);

// Saves the whole record. A blank one is refused: it would admit anyone as administrator.
[[nodiscard]] uint32_t cfgmgr_task();

// For the caller of a save that failed, once the record holds the settings in use again. Where the
// failed write had already erased the saved image, the record is written at once, so that the
// router does not start with its factory settings. False when flash holds no intact image even so:
// the console then says that the settings in use last until the router restarts.
[[nodiscard]] bool cfgmgr_keepSavedImage();

// Gives the record its factory values and saves it. Needs one of the two initialisations.
[[nodiscard]] uint32_t cfgmgr_factoryDefault();

// Whether the configuration block holds an intact image of the other layout, which starts with
// "rome".
[[nodiscard]] uint32_t cfgmgr_integrityCheck();
uint16_t cfgmgr_xorChecksum16(Bytes bytes);

}  // namespace qm7
