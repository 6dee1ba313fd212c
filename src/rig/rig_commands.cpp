/*
 * Each function looks up the type's row by its exact name and calls the encoder the row names. An
 * unknown name, or a row without that encoder, gives empty bytes. FrequencyRouteOf decides which
 * types get a frequency command on the port, and both the delays and the command defer to it.
 */
#include "rig/rig_commands.h"

#include "rig/radio_types.h"

namespace pal::rig {

Result<QByteArray> ModeCommand(const CommandContext &ctx, const QString &mode)
{
    const RigTypeRow *row = findRigTypeRow(ctx.rigType);
    if (!row || !row->encodeMode)
        return QByteArray();
    return row->encodeMode(ctx, mode);
}

FrequencyRoute FrequencyRouteOf(const QString &rigType)
{
    const RigTypeRow *row = findRigTypeRow(rigType);
    if (!row)
        return FrequencyRoute::None;
    // Pegasus is checked first because its row has no encoder yet still gets a route.
    if (row->link == RigLink::ExchangeFiles)
        return FrequencyRoute::PegasusFile;
    if (row->link == RigLink::SerialPort && row->encodeFrequency)
        return FrequencyRoute::SerialPort;
    return FrequencyRoute::None;
}

QList<int> FrequencyCommandDelays(const QString &rigType)
{
    // None, Other and unknown names get no delays; Pegasus gets its 205 ms.
    if (FrequencyRouteOf(rigType) == FrequencyRoute::None)
        return {};
    QList<int> delays;
    const FrequencyPauses &pauses = findRigTypeRow(rigType)->frequencyPauses;
    // Zeros are dropped, so Elecraft's {205, 1000} gives [205, 1000], and a row with only first =
    // 205 gives [205].
    for (int ms : {pauses.first, pauses.second}) {
        if (ms > 0)
            delays << ms;
    }
    return delays;
}

Result<QByteArray> FrequencyCommand(const CommandContext &ctx, float mhz)
{
    if (FrequencyRouteOf(ctx.rigType) != FrequencyRoute::SerialPort)
        return QByteArray();
    return findRigTypeRow(ctx.rigType)->encodeFrequency(ctx, mhz);
}

} // namespace pal::rig
