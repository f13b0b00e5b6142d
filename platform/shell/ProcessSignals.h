// What the process does about signals and its standard streams while the game runs.
//
//   ProcessSignals   - from now on SIGINT, SIGTERM and SIGHUP ask the run to stop at its next
//                      frame (a second one ends the process at once, as the signal would);
//                      SIGPIPE and SIGXFSZ no longer kill it, so a write to a closed pipe or past
//                      the file-size limit fails as a write and is reported as one; standard
//                      streams that were closed are held by /dev/null, so that no file the game
//                      opens takes their place; the destructor puts everything back
//   stopSignal       - the signal that asked the run to stop, 0 while none has
//   standardOutputClosed - standard output was closed when the process started: nothing written
//                      there reaches anyone
#pragma once

#include <string>

namespace gh {

class ProcessSignals {
  public:
    ProcessSignals();
    ~ProcessSignals();
    ProcessSignals(const ProcessSignals&) = delete;
    ProcessSignals& operator=(const ProcessSignals&) = delete;

    static int stopSignal();
    bool standardOutputClosed() const { return stdoutClosed_; }

    /// "SIGINT", "SIGTERM", "SIGHUP" or "signal N".
    static std::string Name(int signal);

  private:
    bool stdoutClosed_ = false;
};

} // namespace gh
