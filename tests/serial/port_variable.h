// port_variable.h - the environment variable that names a serial program's
// port at run time, as a test sets it for the programs it starts.
//
// A test names a port only through this or the program's built-in port
// (a link in the build tree), never through what the caller's environment
// happens to hold: that may name a real serial port.
#ifndef TESTS_SERIAL_PORT_VARIABLE_H
#define TESTS_SERIAL_PORT_VARIABLE_H

#include <cstdlib>
#include <string>

class PortVariable {
public:
    // Unsets the variable: the programs started from now on use their
    // built-in port.
    explicit PortVariable(const char *name) : name_(name) { unsetenv(name_); }
    // Sets it to `value` for the programs started from now on.
    PortVariable(const char *name, const std::string &value) : name_(name) { set(value); }
    ~PortVariable() { unsetenv(name_); }
    PortVariable(const PortVariable &) = delete;
    PortVariable &operator=(const PortVariable &) = delete;

    void set(const std::string &value) const { setenv(name_, value.c_str(), 1); }
    void unset() const { unsetenv(name_); }

private:
    const char *name_;
};

#endif // TESTS_SERIAL_PORT_VARIABLE_H
