#pragma once

// The actions of a run tried through the harness as the controller sends them, over the test
// process's private install (its own database, sealed scenario files and key file) and an
// empty host folder.

#include "HarnessTestSupport.h"

#include "harness/MessageData.h"

#include <string>
#include <vector>

namespace harnesstest {

class ActionFixture : public HarnessFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Sends the request and waits for its response (an empty record when none came).
    MessageData Request(const MessageData& request, int timeoutMs = 30000);

    /// Sends the request without waiting.
    void Post(const MessageData& request);

    /// Waits for the response to a request of the type; an empty record when none came.
    MessageData AwaitResponse(int32_t requestType, int timeoutMs = 30000);

    /// Halts the running action.
    void Halt();

public:
    /// Sets a run-state key.
    static void SetState(const std::string& key, const std::string& value);

    /// Sets a setting of the seeded settings template and of every project.
    static void SetSetting(const std::string& name, const std::string& value);

    /// Adds a wired or wireless interface to the host folder (up with an address, and a
    /// default gateway when gateway is not empty).
    static void AddInterface(const std::string& name, bool wireless, bool up, const std::string& address,
                             const std::string& gateway);
    /// Writes the host's routes and addresses for the interfaces added so far.
    static void WriteRoutes();

    /// The install path of a sealed file of scenario 1 ("Productivity").
    static std::string SealedFile(const std::string& name);

private:
    size_t Before(int32_t responseType) const;
};

/// A text value of a record ("" when missing).
std::string Value(const MessageData& record, const char* key);
/// A number value of a record (-99999 when missing).
int32_t Number(const MessageData& record, const char* key);

}  // namespace harnesstest
