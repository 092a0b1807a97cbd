// The outside players' clip reader on a web address whose server stops answering: the open
// fails once the read time-out passes, instead of holding the player for good.
#include "av_clip.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

// Answers the first request on a loopback port with the headers of a long MPEG clip and its
// first four bytes, then sends nothing more until the client hangs up.
class SilentServer {
public:
    SilentServer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(listener_, 4) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SilentServer()
    {
        shutdown(listener_, SHUT_RDWR);  // ends a wait for a client that never came
        thread_.join();
        close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/clip.mpg"; }

private:
    void Serve()
    {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        char request[4096];
        if (recv(client, request, sizeof request, 0) > 0) {
            static const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Type: video/mpeg\r\n"
                                          "Content-Length: 1000000\r\n\r\n\x00\x00\x01\xBA";
            send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
            while (recv(client, request, sizeof request, 0) > 0) {
            }
        }
        close(client);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(ClipDecoderKitTest, AServerThatStopsAnsweringFailsTheOpen)
{
    SilentServer server;
    const char* const containers[] = {"mpeg", "mpegvideo", nullptr};
    const int codecs[] = {AV_CODEC_ID_MPEG1VIDEO, 0};
    AvClip clip;
    EXPECT_FALSE(clip.Open(server.Url().c_str(), AvClipKinds{containers, codecs, 0}));
}

}  // namespace
