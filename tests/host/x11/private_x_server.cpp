#include "tests/host/x11/private_x_server.h"

#include <QtGlobal>

namespace mv::test {

// The server writes the number it took to its standard output (fd 1): no fixed
// number, nothing to collide with other servers on the machine.
PrivateXServer::PrivateXServer()
    : server_(QStringLiteral("Xvfb"),
              {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
               QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
               QStringLiteral("1280x1024x24")}) {
    if (server_.announcement().isEmpty()) return;
    display_ = QStringLiteral(":") + server_.announcement();
    qputenv("DISPLAY", display_.toUtf8());
}

}  // namespace mv::test
