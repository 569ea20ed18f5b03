// serial_show.cpp - portspeed, send and recv run on pseudo-terminals, and
// what they printed shown as blocks of the demo's output.
#include "demo/serial_show.h"

#include "tests/console_harness/child_process.h"
#include "tests/console_harness/line_relay.h"
#include "tests/console_harness/pty_pair.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace console_harness;

namespace demo {
namespace {

void print_block(const char *title, const std::string &text)
{
    std::printf("--- %s ---\n%s%s", title, text.c_str(),
                text.empty() || text.back() == '\n' ? "" : "\n");
}

// Control characters shown as C escapes, so a line end can be seen.
std::string visible(const std::string &bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

bool show_portspeed()
{
    PtyPair port;
    termios t = port.settings();
    cfsetspeed(&t, B9600);
    port.set_settings(t);
    std::printf("\nportspeed on the pseudo-terminal %s (at 9600 baud):\n",
                port.slave_path().c_str());
    std::string out;
    const int status = run_program({DEMO_PORTSPEED_BIN, port.slave_path()}, "", out);
    print_block("portspeed", out);
    const termios after = port.settings();
    const speed_t speed = cfgetospeed(&after);
    std::printf("exit status %d; the port's speed is now %s\n", status,
                speed == B115200 ? "115200 baud" : "unchanged");
    return status == 0 && speed == B115200;
}

bool show_exchange()
{
    std::printf("\nsend and recv over a virtual null-modem cable:\n");
    PtyPair send_end, recv_end;
    send_end.link_slave_at(DEMO_SEND_PORT);
    recv_end.link_slave_at(DEMO_RECV_PORT);
    LineRelay cable(send_end.master(), recv_end.master());

    // recv first: a line that reaches its port before it has configured it
    // would be discarded by the configuration.
    // The real send and recv, each pointed at its end of the cable through
    // the variable that names the line programs' port at run time.
    setenv("SERIAL_LINE_PORT", DEMO_RECV_PORT, 1);
    ChildProcess recv({DEMO_RECV_BIN});
    recv.type("hi there\nfine, thanks\n");
    recv.end_input();
    auto configured = [&] {
        const termios t = recv_end.settings();
        return cfgetispeed(&t) == B115200;
    };
    if (!wait_until(configured)) {
        std::printf("recv did not configure its port\n");
        return false;
    }
    setenv("SERIAL_LINE_PORT", DEMO_SEND_PORT, 1);
    ChildProcess send({DEMO_SEND_BIN});
    unsetenv("SERIAL_LINE_PORT");
    send.type("hello\nhow are you?\n");
    send.end_input();

    // send ends at the end of its input; recv then waits for a line that
    // never comes until the cable is pulled.
    const int send_status = send.wait();
    cable.stop();
    recv_end.close_master();
    const int recv_status = recv.wait();

    print_block("send", send.output());
    print_block("recv", recv.output());
    std::printf("--- on the line ---\nsend -> recv: %s\nrecv -> send: %s\n",
                visible(cable.a_to_b()).c_str(), visible(cable.b_to_a()).c_str());
    std::printf("exit status: send %d, recv %d\n", send_status, recv_status);
    return send_status == 0 && recv_status == 0;
}

} // namespace

bool show_serial_tools()
{
    std::printf("\nSerial tools\n============\n");
    const bool speed = show_portspeed();
    const bool exchange = show_exchange();
    return speed && exchange;
}

} // namespace demo
