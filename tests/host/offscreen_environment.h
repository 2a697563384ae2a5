// The process set-up shared by the host test programs that run the real
// windows: the offscreen platform, a proxy on loopback that never answers (so
// the browser panes' pages stay blank and no built-in host name is looked up
// outside this machine), no session bus, the offscreen platform's notices
// silenced, and the web engine prepared as the client prepares it. Call
// before the QApplication exists.
#pragma once

namespace mv::test {

void PrepareOffscreenHostProcess();

}  // namespace mv::test
