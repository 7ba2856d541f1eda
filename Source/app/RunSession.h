#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

class Controller;
struct RunFailure;
class DBLog;
class Harness;
class wxEvtHandler;
class wxTimer;

/// One run of the benchmark without its windows: the controller (kept for the life of the
/// program), the harness and the channel between them (made anew for each run), and what a run
/// writes as it starts, resumes and ends (the project, the run state and settings, the
/// auto-start value, the results script, the error log). The controller's events and the start
/// timer go to the owner, which shows the windows around the run; nothing here opens a window,
/// so a run is driven and checked without a display.
///
/// Every write of the run state, the settings, the project or the auto-start value is checked
/// and FailedWrite() names the first that failed since the last PrepareNewRun(), Start(),
/// Resume() or End(). Only Start() acts on it: a run whose project could not be written whole
/// does not start, and the owner shows why. PrepareNewRun(), RecordCommandLine(), Resume(),
/// Stop() and End() go on past a failed write, which FailedWrite() then only names (and nobody
/// reads): a write that failed on storage is kept as the process's storage fault
/// (platform::StorageFault: the database's or a file's), on which the controller stops a resumed
/// run at its first step. Once under way, the controller stops a run whose writes met a storage
/// failure and keeps the cause in memory, as it keeps the cause of a report that could not be
/// written; End() reports either.
class RunSession {
public:
    /// The timer that starts the controller once the status overlay is up (the owner's).
    static constexpr int StartTimerId = 6001;
    static constexpr int StartDelayMs = 3000;
    /// The name of the auto-start value of a run.
    static constexpr const char* RunValueName = "StartSorvane";
    /// The key that holds it.
    static constexpr const char* RunKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    /// The auto-start value of a run that program starts again: the program itself, quoted as a
    /// command line.
    static wxString RunValue(const wxString& program) { return "\"" + program + "\""; }
    /// The iteration count of a battery run that iterates until the battery is spent.
    static constexpr int32_t EndlessIterations = 2147483647;

    /// Where a run stands, as the status overlay shows it.
    struct Position {
        int32_t iteration = 0;
        int32_t iterations = 0;
        int32_t retries = 0;
        bool Endless() const { return iterations == EndlessIterations; }
    };

    /// What the status overlay shows as a run starts or resumes.
    struct StartView {
        wxString project;
        int32_t progress = 0;  // percent
        wxString workloadState;
        Position position;
    };

    /// How a run ended.
    struct Outcome {
        int32_t errorNumber = 0;
        wxString errorMessage;
        bool exitApplication = false;  // a run the command line named: the program ends with it
        /// The program's exit status when it ends with the run: 1 after a failed run the
        /// command line named (once the person has closed its window); else 0.
        int ExitStatus() const { return exitApplication && errorNumber > 0 ? 1 : 0; }
    };

    /// The controller's events and the start timer go to owner; the log target, when given,
    /// learns each new run's project.
    explicit RunSession(wxEvtHandler* owner, DBLog* logTarget = nullptr);
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    /// With no run under way: drops an auto-start value left by a run that never began and
    /// writes the retry defaults of the global settings.
    void PrepareNewRun();
    /// Keeps the command line in the global settings; one that names a project makes the run
    /// end the program.
    void RecordCommandLine(const wxString& text, bool namesProject);

    /// Makes the project of a new run (named name, blanks taken out, or the first free
    /// "Project%03d"), copies the settings to it, writes the run state and the auto-start value
    /// that starts program again, and marks the run under way. The project's id; 0 when a write
    /// failed (FailedWrite() names it): then the run is not marked under way and has no
    /// auto-start value.
    int32_t Start(const wxString& name, const wxString& program);
    /// Takes up the interrupted run of the run state: puts back what the restart took from the
    /// machine (ForgottenChanges; a network block that cannot be put back ends a run that still
    /// measures through its error path, 1009), mends what the interruption left (the end of the
    /// battery, an unexpected reboot), marks it under way and looks the power meter up again;
    /// true. A run whose database took no more writes has its cause recorded from the note it
    /// left (Controller::RunFailureNote), with the errors row the full disk lost, and ends
    /// through its error path as a run stopped by its storage (the controller holds the cause:
    /// no report). A run
    /// that had already ended (the machine went down between its end and the reset) is not
    /// taken up: nothing of it is replayed nor its report written again, the owner hears its
    /// end as from the controller and only the end's steps remain; false.
    bool Resume();
    /// Builds the harness and the channel, resets the workload state and arms the start timer;
    /// false when the channel or the controller's states cannot be built.
    bool BeginRun();
    /// A new harness, its endpoint paired with the controller's, and the controller's states.
    bool CreateBenchmark();
    /// What the start timer does: starts the controller; false when it cannot start.
    bool StartController();
    /// Stops the run on the operator's command. True when it was called off before the
    /// controller started: then it is over here (cancelled, auto-start value and run state
    /// reset), as the controller will report no end.
    bool Stop();
    /// The end the controller reported: runs the install's results script (the event loop
    /// turns meanwhile) and tells how it ended. A failed run's error number and message are
    /// said on standard error and in the log, kept until the person sees them (UnseenRunEnd),
    /// and its error log is dumped; a failure kept in memory (the database may not have taken
    /// it) is written to the project and its errors row first. The message is never empty (a
    /// cause recorded by its number alone gets the number's text), and the error log always
    /// holds a row of the run's error number. When the machine could not be
    /// put back whole, it says that the next start does it.
    Outcome End();
    /// Ends the harness of the run (the program is closing).
    void EndHarness();

    /// Removes the auto-start value and resets the run state, the global settings and the
    /// template system-configuration states; false when one of the resets failed. While the
    /// machine's configuration waits for a put-back the run could not finish, the auto-start
    /// value stays: it starts the program that finishes it (MachinePutBack::FinishPending).
    static bool RemoveRunKey();

    /// Looks the power meter's adapter up and writes its port into the project's settings.
    void AutoDetectCOM();
    /// 0 when the adapter sits on that port, else 1.
    int VerifyComPort(int port);
    /// Writes the error log of a project.
    void DumpErrorLogs(int32_t projectId);

    /// The status overlay's values at the start of a run.
    StartView InitialStatus() const;
    /// The iteration and retries of the run under way.
    Position CurrentPosition() const;

    Controller* GetController() const { return controller_.get(); }
    Harness* GetHarness() const { return harness_.get(); }
    int32_t GetProjectId() const { return projectId_; }
    bool IsStartTimerRunning() const;
    /// The first write that failed (see the class); empty when all held. Acted on after Start()
    /// only.
    const wxString& FailedWrite() const { return failedWrite_; }
    /// The failed write and, when the storage failed, why: "\"first_run\" could not be written:
    /// database or disk is full".
    wxString DescribeFailedWrite() const;

    /// The first "Project%03d" (1 to 999) that no name of existing takes; 999 when all are.
    static wxString FreeProjectName(const wxArrayString& existing);
    /// The number of scripts of a run: iterations × scripts per iteration, in 64 bits, clamped
    /// to the 32-bit range; 1 when that is not above 0.
    static int32_t TotalScripts(int64_t iterations, int64_t scriptsPerIteration);
    /// The progress of a run in percent; 0 when the total is not above 0.
    static int32_t ProgressPercent(int32_t scriptCount, int32_t totalScripts);

private:
    /// Removes the auto-start value, unless a put-back waits for it; true when there was one
    /// and it went.
    static bool RemoveRunValue();
    /// Takes the room of the note a run writes when its database takes no more writes.
    static void ReserveFailureNote();
    /// Keeps what as the failed write unless result is 0 (or an earlier one failed); true when
    /// the write held.
    bool Wrote(int result, const char* what);

    wxEvtHandler* owner_;
    DBLog* logTarget_;
    std::unique_ptr<Controller> controller_;
    std::unique_ptr<Harness> harness_;
    std::unique_ptr<wxTimer> startTimer_;
    int32_t projectId_ = 0;
    wxString failedWrite_;
    /// The storage failure a resumed run was stopped by, for the controller of its end.
    std::unique_ptr<RunFailure> resumedFailure_;
};
