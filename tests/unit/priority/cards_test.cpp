#include "priority/cards.h"

#include <gmock/gmock.h>

#include "base/file.h"
#include "priority/led.h"
#include "support/output.h"
#include "usb_devices.h"

namespace qm7 {
namespace {

using namespace testing;

Cards detect() {
    Cards cards = get_cardinfo_from_driver();
    get_card_type_from_database(cards);
    return cards;
}

TEST(Cards, ChoosesTheFirstDeviceOfTheHighestType) {
    const struct {
        std::string serialPorts, devices, choice;
    } cases[] = {
        {serialPort(0, novatelCard) + serialPort(1, novatelCard), usbDevice(novatelCard),
         "Novatel-V620 /dev/ttyUSB0"},
        {serialPort(0, novatelCard) + serialPort(1, sanyoPhone), "", "Sanyo-MM-7500 /dev/ttyUSB1"},
        {serialPort(0, sanyoPhone) + serialPort(12, lgPda), "", "LG-XV6600 /dev/ttyUSB12"},
        {"", usbDevice(usbDisk) + usbDevice("04e8:6601"), "Samsung-EVDO-Phone /dev/ttyACM0"},
        {serialPort(0, "1234:5678", "A vendor's own USB serial driver") + serialPort(1, sierraCard),
         "", "Sierra-AC595 /dev/ttyUSB1"},
        {"\nnot a device\n0: name:\"Cut\" vendor:1410 product:1110\n" + serialPort(3, sierraCard),
         "", "Sierra-AC595 /dev/ttyUSB3"},
        {serialPort(0, "1234:5678"), usbDevice(usbDisk) + "P:\nP: Vendor=\n", "none"},
        {"", "", "none"},
    };
    for (const auto& row : cases) {
        plug(row.serialPorts, row.devices);
        const Cards cards = detect();
        const auto at = get_card_index_of_phone(cards);
        EXPECT_EQ(at ? concat(cards[*at].name, " ", cards[*at].port()) : "none", row.choice);
    }
}

TEST(Cards, ListsEachDeviceOnceAndNoRootHub) {
    plug(serialPort(0, "1234:5678", "A driver with a very long name") + serialPort(1, sanyoPhone),
         usbDevice(sanyoPhone) + usbDevice(usbDisk));
    const std::string dump = outputOf([] { write_to_cardinfo(detect()); });
    EXPECT_EQ(readFile(cardListFile),
              "Type = None\nName = A driver with a ver\nPID  = 5678\nVID  = 1234\n"
              "Type = PHONE\nName = Sanyo-MM-7500\nPID  = 071f\nVID  = 0474\n"
              "Type = None\nName = \nPID  = 5567\nVID  = 0781\n");
    EXPECT_THAT(dump, HasSubstr("  id     = 15 \n tty     = 1 \n type    = 2 \n"));
}

TEST(Cards, KeepsTenDevicesAndFallsBackOnTheLastCopy) {
    fake::kernelLists[usbDeviceList] = usbDevice(acmCard);
    EXPECT_THAT(detect(), IsEmpty()) << "there has never been a serial list";

    std::string ports;
    for (int tty = 0; tty < 12; ++tty) ports += serialPort(tty, novatelCard);
    plug(ports, usbDevice(acmCard));
    const Cards cards = detect();
    EXPECT_EQ(cards.size(), 10u);

    fake::kernelLists.clear();
    EXPECT_EQ(detect(), cards);
}

TEST(Led, FollowsAPhoneAndItsLink) {
    using enum CardType;
    Led led;
    const auto commandsOf = [](auto event) {
        fake::programs.lines.clear();
        event();
        event();
        return join(fake::programs.lines, "; ");
    };
    EXPECT_EQ(commandsOf([&] { led.flash_led(Card); }), "");
    EXPECT_EQ(commandsOf([&] { led.flash_led(Phone); }), "gpio 1 1 3 11");
    EXPECT_EQ(commandsOf([&] { led.linkAnswered(Phone, false); }), "gpio 2 1 3 11 &");
    EXPECT_EQ(commandsOf([&] { led.flash_led(Phone); }), "");
    EXPECT_EQ(commandsOf([&] { led.linkFailed(Phone); }), "gpio 1 1 3 0");
    EXPECT_EQ(commandsOf([&] { led.linkFailed(Pda), led.linkAnswered(Pda, false); }), "");
    EXPECT_EQ(commandsOf([&] { led.linkAnswered(Pda, true); }), "gpio 2 1 3 11 &");
    EXPECT_EQ(commandsOf([&] { led.flash_led(Card); }), "gpio 1 1 3 0");
    EXPECT_EQ(commandsOf([&] { led.linkFailed(Card); }), "gpio 1 1 3 0; gpio 1 1 3 0");
}

}  // namespace
}  // namespace qm7
