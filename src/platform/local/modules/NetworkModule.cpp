// The network module: Qt's network code and the libraries behind it
// (Kerberos, proxy lookup, compression) are loaded with it, at the first
// request.
#include "platform/local/LocalHttp.h"

extern "C" __attribute__((visibility("default"))) velmora::Http* velmora_make_service() {
    return new velmora::LocalHttp();
}
