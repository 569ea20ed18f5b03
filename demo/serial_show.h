// serial_show.h - the serial tools at work without hardware: portspeed
// setting a pseudo-terminal to 115200 baud, and send and recv exchanging a
// few scripted lines over a virtual null-modem cable (two pseudo-terminals
// joined by a relay). Prints both transcripts and what crossed the line.
#ifndef DEMO_SERIAL_SHOW_H
#define DEMO_SERIAL_SHOW_H

namespace demo {

// Returns false when a program could not be run or did not end as expected.
bool show_serial_tools();

} // namespace demo

#endif // DEMO_SERIAL_SHOW_H
