#pragma once
// Makes the device objects of the program. The composition root owns the
// real factory (devices library); tests hand controllers a fake one.

#include "platform/audio_player.h"
#include "platform/parallel_port.h"
#include "platform/scheduler.h"
#include "platform/serial_port.h"
#include "platform/tcp_stream.h"

#include <memory>

namespace pal {

class Devices {
public:
    virtual ~Devices() = default;
    virtual std::unique_ptr<SerialPort> makeSerialPort() = 0;
    virtual std::unique_ptr<TcpStream> makeTcpStream() = 0;
    virtual std::unique_ptr<ParallelPort> makeParallelPort() = 0;
    virtual std::unique_ptr<AudioPlayer> makeAudioPlayer() = 0;
    virtual Scheduler &scheduler() = 0;
};

} // namespace pal
