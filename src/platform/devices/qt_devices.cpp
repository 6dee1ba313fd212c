#include "platform/devices/qt_devices.h"

#include "platform/devices/key_lines.h"
#include "platform/devices/qt_audio_player.h"
#include "platform/devices/tty_serial_port.h"
#include "platform/devices/qt_tcp_stream.h"

namespace pal {

// Each device family fills in its maker as its driver lands.
std::unique_ptr<SerialPort> QtDevices::makeSerialPort() { return std::make_unique<TtySerialPort>(); }
std::unique_ptr<TcpStream> QtDevices::makeTcpStream() { return std::make_unique<QtTcpStream>(); }
std::unique_ptr<ParallelPort> QtDevices::makeParallelPort() { return std::make_unique<PpdevParallelPort>(); }
std::unique_ptr<AudioPlayer> QtDevices::makeAudioPlayer() { return std::make_unique<QtAudioPlayer>(); }

} // namespace pal
