/*
 * Tests that the action factory builds the right class for every request id, and that the generic
 * classes answer at once with their fixed status and message. Also covers how an action's status,
 * halt and results interact. Through the harness fixture, tests what happens when an action ends
 * inside a nested event loop or while a timer tick is still queued, how progress text cycles its
 * dots, and that halting twice ends an action once. Finally, tests how much of a child program's
 * output ExecuteCmd keeps.
 */
#include "HarnessTestSupport.h"

#include "harness/ActionFactory.h"
#include "harness/ActionIdle.h"
#include "harness/ActionSleep.h"
#include "harness/RequestTable.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <cxxabi.h>
#include <map>
#include <memory>

using namespace harnesstest;

namespace {

std::string ClassName(const Action& action)
{
    int error = 0;
    // typeid on a reference to a polymorphic class gives the dynamic type; the demangler returns a
    // malloc'd buffer, or null when it fails, in which case the mangled name is kept.
    char* name = abi::__cxa_demangle(typeid(action).name(), nullptr, nullptr, &error);
    std::string out = error == 0 ? name : typeid(action).name();
    // free accepts the null returned on failure.
    std::free(name);
    return out;
}

}  // namespace

// Every request of the table, built into the class that serves it; the generic ones answer
// at once. Classes that are not yet part of the program are listed with nullptr: the factory
// must then build nothing rather than something else.
TEST(ActionFactory, BuildsTheClassOfEveryRequest)
{
    // Ids from 0x1001 to 0x102E map to the class that serves them; 0x1000, 0x102F and 0x1234 lie
    // outside and must give ActionInvalid.
    const std::map<int32_t, const char*> served = {
        {0x1001, "ActionReboot"}, {0x1002, "ActionOff"}, {0x1003, "ActionSleep"},
        {0x1004, "ActionIdle"},   {0x1005, "ActionRunScenario"},
        {0x1006, "ActionInvalid"}, {0x1007, "ActionSetUIMode"},
        {0x1008, "ActionInvalid"}, {0x1009, "ActionInvalid"},
        {0x100A, "ActionCheckSecurity"}, {0x100B, "ActionDecrypt"},
        {0x100C, "ActionEncrypt"}, {0x100D, "ActionProcessIdleTasks"},
        {0x100E, "ActionCheckpoint"}, {0x100F, "ActionScreenCapture"},
        {0x1010, "ActionGetPowerSleepTimeout"},
        {0x1011, "ActionGetPowerMonitorTimeout"},
        {0x1012, "ActionGetPowerDiskTimeout"},
        {0x1013, "ActionGetScreensaverTimeout"},
        {0x1014, "ActionSetPowerSleepTimeout"},
        {0x1015, "ActionSetPowerMonitorTimeout"},
        {0x1016, "ActionSetPowerDiskTimeout"},
        {0x1017, "ActionSetScreensaverTimeout"},
        {0x1018, "ActionSetSystemTime"}, {0x1019, "ActionAdminCheck"},
        {0x101A, "ActionGetVersion"}, {0x101B, "ActionCleanPrefetchFolder"},
        {0x101C, "ActionVerifySettings"}, {0x101D, "ActionInvalid"},
        {0x101E, "ActionGetSystemDescription"},
        {0x101F, "ActionGetPowerState"}, {0x1020, "ActionGetBatteryCondition"},
        {0x1021, "ActionWirelessAdapterStatus"}, {0x1022, "ActionVolumeCheck"},
        {0x1023, "ActionRunSystemConfig"}, {0x1024, "ActionRestoreSystemConfig"},
        {0x1025, "ActionSavePrefetchFolder"}, {0x1026, "ActionConfigureNetwork"},
        {0x1027, "ActionDisableNetwork"}, {0x1028, "ActionEnableNetwork"},
        {0x1029, "ActionDefault"}, {0x102A, "ActionDefault"},
        {0x102B, "ActionComPortFinder"}, {0x102C, "ActionRemoveSnapshot"},
        {0x102D, "ActionDefault"}, {0x102E, "ActionDefault"},
        // Outside the table.
        {0x1000, "ActionInvalid"}, {0x102F, "ActionInvalid"}, {0x1234, "ActionInvalid"},
    };
    for (const auto& [type, expected] : served) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << type);
        // Built with no owner, so only construction and the generic Run are exercised, never the
        // harness.
        std::unique_ptr<Action> action(ActionFactory::Create(MessageData(type), nullptr, 0, false));
        if (!expected) {
            EXPECT_EQ(action, nullptr);
            // A null class is accepted only for an id the table still lists.
            ASSERT_NE(RequestTable::Find(type), nullptr);
            continue;
        }
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(ClassName(*action), expected);
        // The action keeps the request id it was built for, not the id of its class's usual
        // request.
        EXPECT_EQ(action->GetType(), type);
        if (const RequestTable::Row* row = RequestTable::Find(type)) {
            EXPECT_STREQ(row->className, expected);
        }

        // Only the generic classes are run, since the others would touch the host.
        const bool generic = std::string(expected) == "ActionDefault" || std::string(expected) == "ActionInvalid";
        if (!generic)
            continue;
        action->Run();
        // The response id is derived from the request id: for example 0x1029 gives 0x2029, as the
        // harness tests below expect.
        MessageData response(MessageData::RequestToResponse(type));
        action->WriteResults(response);
        // -99 stays in status if the key is missing, so that case fails the comparisons below
        // instead of passing by chance.
        int32_t status = -99;
        wxString message;
        EXPECT_TRUE(response.GetInt("status", status));
        if (std::string(expected) == "ActionDefault") {
            EXPECT_EQ(status, 0);
            EXPECT_FALSE(response.HasKey("errormessage"));
        } else {
            EXPECT_EQ(status, 2002);
            EXPECT_TRUE(response.GetString("errormessage", message));
            EXPECT_EQ(message, "Invalid message id, actionfactory cannot create action");
        }
    }
}

TEST(ActionFactory, ReadsParametersAndPassesTheDebugFlag)
{
    MessageData request(0x1003);
    request.SetLong("time", 15);
    // The last argument is the debug flag, and the request's "time" of 15 must reach the sleep
    // action as its seconds.
    std::unique_ptr<Action> sleep(ActionFactory::Create(request, nullptr, 0, true));
    ASSERT_NE(sleep, nullptr);
    EXPECT_TRUE(sleep->GetDebug());
    EXPECT_EQ(static_cast<ActionSleep&>(*sleep).GetSeconds(), 15);

    std::unique_ptr<Action> byDefault(ActionFactory::Create(MessageData(0x1003), nullptr, 0, false));
    // Without "time" the sleep uses its default number of seconds.
    EXPECT_EQ(static_cast<ActionSleep&>(*byDefault).GetSeconds(), ActionSleep::kDefaultSeconds);

    testsupport::LogCapture log;
    // Id 0 builds nothing and logs the id it refused.
    EXPECT_EQ(ActionFactory::Create(MessageData(0), nullptr, 0, false), nullptr);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "ActionFactory::Create: Generated Action with invalid message type, message number: 0"));
}

TEST(Action, StatusPrecedenceAndResults)
{
    HeldAction never(nullptr, 0x1005);
    MessageData response;
    never.WriteResults(response);
    int32_t status = 0;
    EXPECT_TRUE(response.GetInt("status", status));
    // An action that never ran reports -1 and writes no "errormessage".
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(response.HasKey("errormessage"));

    HeldAction suspended(nullptr, 0x1005);
    suspended.SetStatus(1020);
    // Halting keeps a status already set, so 1020 wins over the halt status.
    suspended.Halt();
    EXPECT_EQ(suspended.GetStatus(), 1020);

    HeldAction halted(nullptr, 0x1005);
    halted.Halt();
    EXPECT_EQ(halted.GetStatus(), 2012);
    EXPECT_TRUE(halted.IsHalted());
    MessageData haltedResponse;
    halted.WriteResults(haltedResponse);
    // The message starts as "x" so the check proves WriteResults overwrote it with an empty
    // string.
    wxString message = "x";
    EXPECT_TRUE(haltedResponse.GetString("errormessage", message));
    EXPECT_EQ(message, "");
}

namespace {

// Ends its work inside a nested event loop, as actions that wait for a child program do, and
// keeps using itself after the loop has returned.
class NestedLoopAction : public ActionNormal {
public:
    // The id is set after the base is built, so the action answers as 0x1029.
    explicit NestedLoopAction(wxEvtHandler* owner) : ActionNormal(owner, 0) { m_type = 0x1029; }
    void DoWork() override
    {
        SetStatus(0);
        Done();
        Done();  // a second end changes nothing
        // The harness handles the end event while this frame is still on the stack; the lines
        // below still use the action.
        Drain(); // the nested loop delivers the end event to the harness meanwhile
        workAfterLoop = true;
        SendStatusMessage("after the nested loop");
    }
    bool workAfterLoop = false;
};

// Counts its timer ticks.
class TimedAction : public ActionNormal {
public:
    explicit TimedAction(wxEvtHandler* owner) : ActionNormal(owner, 0)
    {
        m_type = 0x1029;
        // The timer and the Bind share id 77, so ticks from other timers are not counted.
        timer = CreateTimer(77);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ++ticks; }, 77);
    }
    // Run only starts a 1 ms timer instead of doing work, so the action stays busy until Done.
    void Run() override { timer->Start(1); }
    void DoWork() override {}
    void Progress(const wxString& text, int delay) { StartProgress(text, delay); }
    platform::LongTimer* timer;
    int ticks = 0;
};

}  // namespace

TEST_F(HarnessFixture, AnActionEndedInsideItsOwnWorkIsDeletedOnlyAfterItReturns)
{
    auto* action = new NestedLoopAction(harness);
    harness->Start(action);
    Drain();

    // The status sent after the nested loop still reached the controller, before the one
    // response; the action was deleted afterwards (ASan would report a use after free).
    ASSERT_EQ(controller.Arrivals().size(), 2u);
    // The status message sent after the nested loop arrives first, then the single 0x2029
    // response.
    EXPECT_EQ(controller.Arrivals()[0].record.GetType(), 0x10000);
    EXPECT_EQ(controller.Arrivals()[1].record.GetType(), 0x2029);
    EXPECT_FALSE(harness->IsBusy());
}

TEST_F(HarnessFixture, TimersStopWhenTheActionEndsAndLateTicksAreDropped)
{
    auto* action = new TimedAction(harness);
    harness->Start(action);
    ASSERT_TRUE(action->timer->IsRunning());

    // A tick already queued when the action ends must not reach its handler.
    wxTimer source(action, 77);
    wxTimerEvent late(source);
    action->Done();
    EXPECT_FALSE(action->timer->IsRunning());
    // Processing the event after Done must not call the handler, so ticks stays 0.
    action->ProcessEvent(late);
    EXPECT_EQ(action->ticks, 0);
    Drain();
    EXPECT_EQ(controller.Records(0x2029).size(), 1u);
}

TEST_F(HarnessFixture, ProgressTextShowsZeroToThreeMovingDots)
{
    auto* action = new TimedAction(harness);
    harness->Start(action);
    // Stopping the Run timer leaves only the progress messages among the arrivals.
    action->timer->Stop();
    action->Progress("Collecting system information", 1);
    ASSERT_TRUE(RunUntil([&] { return controller.Arrivals().size() >= 5; }));

    std::vector<std::string> lines;
    for (size_t i = 0; i < 5; ++i) {
        wxString text;
        controller.Arrivals()[i].record.GetString("statusmessage", text);
        lines.push_back(text.utf8_string());
    }
    const std::string t = "Collecting system information";
    // The dots go from none to three and then back to none.
    EXPECT_EQ(lines, (std::vector<std::string>{t, t + ".", t + "..", t + "...", t}));

    // Ends the action so the fixture does not finish with a busy harness.
    action->Done();
    Drain();
}

TEST_F(HarnessFixture, HaltingAWorkerActionTwiceEndsItOnce)
{
    auto* idle = static_cast<ActionIdle*>(ActionFactory::Create(MessageData(0x1004), harness, 0, false));
    harness->Start(idle);
    // The same message is sent twice while the idle action runs; exactly one 0x2004 response must
    // follow.
    Send(MessageData(0x4001));
    Send(MessageData(0x4001));
    ASSERT_TRUE(RunUntil([&] { return !controller.Records(0x2004).empty(); }));
    Drain();
    EXPECT_EQ(controller.Records(0x2004).size(), 1u);
    EXPECT_FALSE(harness->IsBusy());
}

TEST(Action, ExecuteCmdGivesTheStartOfTheOutput)
{
    HeldAction action(nullptr, 0x1021);
    // The second argument names a file, yet the returned text is still the program's output.
    EXPECT_EQ(action.ExecuteCmd({"printf", "0123456789"}, "wlan.txt"), "0123456789");
    EXPECT_EQ(action.ExecuteCmd({"true"}), "");
    // A program that cannot be started gives an empty string, just as one that prints nothing.
    EXPECT_EQ(action.ExecuteCmd({"/nonexistent/program"}), "");
    // Far more than a pipe holds: the program is not blocked, and 4095 bytes are kept.
    EXPECT_EQ(action.ExecuteCmd({"seq", "1", "40000"}).length(), 4095u);
}
