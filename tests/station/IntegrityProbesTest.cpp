// What the station notices without a window: a virtual machine by its firmware's names, a jump
// of the clock, a second Pollaris; and the signals' JSON as the organizer's tools read it back.
#include "IntegrityProbes.h"
#include "IntegritySignals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TMachine
{
    const char* Vendor;
    const char* Product;
    const char* Expected; // empty: real hardware
};

class VirtualMachineTest : public testing::TestWithParam<TMachine>
{
};

TEST_P(VirtualMachineTest, IsKnownByItsDmiStrings)
{
    QTemporaryDir dmi;
    const TMachine machine = GetParam();
    for (const auto& [name, text] :
         {std::pair{"sys_vendor", machine.Vendor}, std::pair{"product_name", machine.Product}}) {
        QFile file(dmi.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(text) + "\n");
    }
    EXPECT_EQ(VirtualMachineName(dmi.path()), QString::fromUtf8(machine.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Machines, VirtualMachineTest,
    testing::Values(
        TMachine{"QEMU", "Standard PC (Q35 + ICH9, 2009)", "QEMU Standard PC (Q35 + ICH9, 2009)"},
        TMachine{"innotek GmbH", "VirtualBox", "innotek GmbH VirtualBox"},
        TMachine{"VMware, Inc.", "VMware Virtual Platform", "VMware, Inc. VMware Virtual Platform"},
        TMachine{"Microsoft Corporation", "Virtual Machine",
                 "Microsoft Corporation Virtual Machine"},
        TMachine{"Dell Inc.", "OptiPlex 7090", ""}, TMachine{"LENOVO", "20XW0055GE", ""}));

TEST(VirtualMachine, NoDmiReadsAsRealHardware)
{
    QTemporaryDir empty;
    EXPECT_TRUE(VirtualMachineName(empty.filePath("missing")).isEmpty());
}

TEST(ClockJump, ReportedOnceWhenTheWallClockLeavesTheMonotonicOne)
{
    TClockJumpDetector clock;
    clock.Start(1'000'000, 0);
    // A second later on both clocks: nothing.
    EXPECT_FALSE(clock.Check(1'001'000, 1'000));
    // Slow ticks (a busy machine) move both clocks alike.
    EXPECT_FALSE(clock.Check(1'021'000, 21'000));
    // The clock set an hour ahead, then back, then a sleep of the machine.
    EXPECT_TRUE(clock.Check(1'021'000 + 3'600'000, 22'000));
    EXPECT_FALSE(clock.Check(1'021'000 + 3'601'000, 23'000));
    EXPECT_TRUE(clock.Check(1'000'000, 24'000));
    EXPECT_FALSE(clock.Check(1'001'000 + TClockJumpDetector::JumpMilliseconds, 25'000));
    EXPECT_TRUE(clock.Check(1'100'000 + TClockJumpDetector::JumpMilliseconds, 26'000));
}

TEST(OtherStarts, NotedStartsAreTakenOnce)
{
    QTemporaryDir data;
    const QString folder = data.filePath("Quorvane/Pollaris");
    EXPECT_EQ(TakeOtherStarts(folder), 0);
    ASSERT_TRUE(NoteOtherStart(folder));
    ASSERT_TRUE(NoteOtherStart(folder));
    EXPECT_EQ(TakeOtherStarts(folder), 2);
    EXPECT_EQ(TakeOtherStarts(folder), 0);
    // A folder that cannot be made (a file stands in its place) notes nothing.
    QFile blocker(data.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(NoteOtherStart(data.filePath("blocked")));
}

TEST(IntegritySignalsJson, RoundTripsAndReadsStrangeInputSafely)
{
    TIntegritySignals written;
    written.FocusLost = 3;
    written.FocusLostSeconds = 40;
    written.OtherStarts = 1;
    written.VirtualMachine = QStringLiteral("QEMU");
    EXPECT_EQ(TIntegritySignals::FromJson(written.ToJson()), written);
    EXPECT_EQ(written.Describe(), (QStringList{"focus lost 3x, 40 s", "another Pollaris started 1x",
                                               "virtual machine (QEMU)"}));
    EXPECT_TRUE(TIntegritySignals().Describe().isEmpty());

    // What a station sends is its own word: wrong types, negative counts and control
    // characters are read as harmless values; what is not an object is refused.
    const auto read = TIntegritySignals::FromJson(
        R"({"focusLost":-5,"resumes":"7","clockJumps":2.0,"virtualMachine":"a\u001bb","x":1})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->FocusLost, 0);
    EXPECT_EQ(read->Resumes, 0);
    EXPECT_EQ(read->ClockJumps, 2);
    EXPECT_EQ(read->Describe(), (QStringList{"clock jumped 2x", "virtual machine (a b)"}));
    for (const char* bad : {"", "[]", "3", "{", "null"})
        EXPECT_FALSE(TIntegritySignals::FromJson(bad).has_value()) << bad;
}

} // namespace
