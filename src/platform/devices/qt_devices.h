#pragma once
// The real devices of the program, made on demand.

#include "platform/devices.h"
#include "platform/devices/qt_scheduler.h"

namespace pal {

class QtDevices : public Devices {
public:
    std::unique_ptr<SerialPort> makeSerialPort() override;
    std::unique_ptr<TcpStream> makeTcpStream() override;
    std::unique_ptr<ParallelPort> makeParallelPort() override;
    std::unique_ptr<AudioPlayer> makeAudioPlayer() override;
    Scheduler &scheduler() override { return m_scheduler; }

private:
    QtScheduler m_scheduler;
};

} // namespace pal
