/*
 * A session manager for tests that speaks XSMP through libSM and libICE on Unix sockets, on a
 * thread of its own; when built without those libraries every method returns empty values or the
 * reason they are missing. start() sets up libSM, listens and starts loop(), which polls the event
 * descriptor, the listeners and every connection, and runs the protocol callbacks with the mutex
 * held. The test's thread reaches that thread in two ways: call() posts a command and waits until
 * loop() has run it, and waitFor() blocks on the condition variable that loop() signals after each
 * pass. Each client is kept as a Client for the manager's whole life, and the test's methods act
 * on the newest registered one. Every message in and out is logged, "<-" for the client's and "->"
 * for the manager's.
 */
#include "support/session_manager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#ifdef PAL_HAVE_XSMP
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

// libICE's own switch for the transports it must not listen on; exported,
// though no header declares it.
extern "C" int _IceTransNoListen(const char *protocol);
#endif

namespace pal::test {

#ifndef PAL_HAVE_XSMP

// Holds nothing: without the libraries there is no state to keep.
struct SessionManager::Private {};

SessionManager::SessionManager() = default;
SessionManager::~SessionManager() = default;

// Each method that can fail returns this text, so a test learns why nothing could be done.
QString SessionManager::missing()
{
    return QStringLiteral("the tests were built without libSM and libICE (Debian packages libsm-dev, libice-dev)");
}

// The getters return empty values, and every action fails with missing(), so the result of start()
// already tells a test whether to go on.
QString SessionManager::start() { return missing(); }
void SessionManager::stop() {}
QString SessionManager::address() const { return QString(); }
QList<QByteArray> SessionManager::environment() const { return {}; }
QString SessionManager::waitForClient(int) { return missing(); }
QString SessionManager::clientId() const { return QString(); }
QStringList SessionManager::property(const QString &) const { return {}; }
SessionManager::SaveOutcome SessionManager::save(const SaveRequest &, int)
{
    SaveOutcome outcome;
    outcome.failure = missing();
    return outcome;
}
QString SessionManager::die() { return missing(); }
QString SessionManager::waitForClose(int) { return missing(); }
QString SessionManager::closing() const { return QString(); }
SessionManager::LogoutOutcome SessionManager::logout(Interact, int)
{
    LogoutOutcome outcome;
    outcome.failure = missing();
    return outcome;
}
QStringList SessionManager::log() const { return {}; }

#else

namespace {

// Names for the log; any value other than Global or Local, unknown ones included, is written as
// "Both".
const char *typeName(int saveType)
{
    switch (saveType) {
    case SmSaveGlobal: return "Global";
    case SmSaveLocal: return "Local";
    default: return "Both";
    }
}

// For the log as well; anything but None or Errors is written as "Any".
const char *styleName(int interactStyle)
{
    switch (interactStyle) {
    case SmInteractStyleNone: return "None";
    case SmInteractStyleErrors: return "Errors";
    default: return "Any";
    }
}

// Maps the test's save type to libSM's constant; Both, and any value outside the enum, ends up as
// SmSaveBoth.
int wireType(SessionManager::SaveType type)
{
    switch (type) {
    case SessionManager::SaveType::Global: return SmSaveGlobal;
    case SessionManager::SaveType::Local: return SmSaveLocal;
    case SessionManager::SaveType::Both: break;
    }
    return SmSaveBoth;
}

// Same mapping for the interaction style; Any and unknown values give SmInteractStyleAny.
int wireStyle(SessionManager::Interact interact)
{
    switch (interact) {
    case SessionManager::Interact::None: return SmInteractStyleNone;
    case SessionManager::Interact::Errors: return SmInteractStyleErrors;
    case SessionManager::Interact::Any: break;
    }
    return SmInteractStyleAny;
}

// A property value as text: a CARD8 property (RestartStyleHint) as the
// number of its first byte, the others (ARRAY8, LISTofARRAY8) as they are.
QString valueText(const SmProp &prop, const SmPropValue &value)
{
    // Copies exactly `length` bytes, so no terminator is needed; a CARD8 value whose first byte is
    // 2 gives "2", and an empty CARD8 value gives an empty string.
    const QByteArray bytes(static_cast<const char *>(value.value), value.length);
    if (qstrcmp(prop.type, SmCARD8) == 0)
        return bytes.isEmpty() ? QString() : QString::number(uchar(bytes.at(0)));
    return QString::fromLocal8Bit(bytes);
}

// libICE leaves its sockets open across exec: a child program the test
// starts would hold the manager's sockets, and keep a connection the
// manager closes open for its client.
void keepFromChildren(int fd)
{
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

} // namespace

// State shared by the test's thread and the manager's thread; `mutex` guards everything from
// `commands` down, and the Clients too.
struct SessionManager::Private {
    // A client's connection, registered or not yet.
    struct Client {
        // Each static callback gets the Client as its data and reaches the manager through this
        // pointer.
        Private *d = nullptr;
        // Set to null once libSM's side of the connection is cleaned up or freed with it;
        // endClient() calls SmsCleanUp only while it is set.
        SmsConn sms = nullptr;
        IceConn ice = nullptr;
        QString id;
        bool registered = false;
        // Counts SaveYourselfDone answers; waitForClient() waits for the first one, the answer to
        // the save sent on registration.
        int savesAnswered = 0;
        // The style of the latest SaveYourself; interactRequest() checks a dialog against it, but
        // only to log it.
        int interactStyle = SmInteractStyleNone;
        // From the latest SaveYourself: it decides whether SaveComplete follows the answer and
        // whether a cancel in InteractDone counts.
        bool shutdown = false;
        // The answer to the latest SaveYourself; sendSave() resets it, so a waiting save() sees
        // only the new answer.
        SaveOutcome save;
        // Never set back to false; a closed Client stays in `clients`, and its `closing` keeps the
        // reason.
        bool closed = false;
        QString closing;
        // The last values the client set for each property name.
        QMap<QString, QStringList> properties;
    };

    Private();
    ~Private();

    QString listen();
    void stop();
    void loop();
    // Runs `command` on the manager's thread and waits until it has run.
    bool call(const std::function<void()> &command, const QDeadlineTimer &deadline);
    // Blocks the caller until `condition` holds (checked with the mutex held, first at once and
    // then after each of loop()'s passes) or the deadline passes; returns whether it held.
    bool waitFor(const QDeadlineTimer &deadline, const std::function<bool()> &condition);

    void accept(IceListenObj listener);
    void process(IceConn ice);
    void forget(IceConn ice);
    void endClient(Client *c, const QString &how);
    Client *clientOf(IceConn ice) const;
    // The newest registered client, closed or not; a client that connected but has not registered
    // is never current.
    Client *current() const;
    void sendSave(Client *c, int type, bool shutdown, int style, bool fast);
    void note(const QString &line) { messages << line; }

    // The protocol's callbacks, run inside IceProcessMessages on the
    // manager's thread.
    static Status newClient(SmsConn sms, SmPointer data, unsigned long *mask, SmsCallbacks *callbacks, char **);
    static Status registerClient(SmsConn, SmPointer data, char *previousId);
    static void interactRequest(SmsConn, SmPointer data, int dialogType);
    static void interactDone(SmsConn, SmPointer data, Bool cancelShutdown);
    static void saveYourselfRequest(SmsConn, SmPointer data, int type, Bool shutdown, int style, Bool fast, Bool global);
    static void phase2Request(SmsConn, SmPointer data);
    static void saveYourselfDone(SmsConn, SmPointer data, Bool success);
    static void closeConnection(SmsConn, SmPointer data, int count, char **reasons);
    static void setProperties(SmsConn, SmPointer data, int count, SmProp **props);
    static void deleteProperties(SmsConn, SmPointer data, int count, char **names);
    static void getProperties(SmsConn sms, SmPointer data);
    static Bool localHost(char *host);
    static void ioError(IceConn);
    static void iceError(IceConn, Bool, int opcode, unsigned long, int errorClass, int severity, IcePointer);
    static void smsError(SmsConn, Bool, int opcode, unsigned long, int errorClass, int severity, SmPointer);

    // The manager that libSM's global state serves now.
    static Private *active;

    // loop() holds this lock except while it waits in poll().
    mutable std::mutex mutex;
    std::condition_variable changed;
    // Commands waiting for loop(), each with its ticket; `posted` is the last ticket given out and
    // `done` the last one known to have run.
    std::vector<std::pair<quint64, std::function<void()>>> commands;
    quint64 posted = 0;
    quint64 done = 0;
    bool stopping = false;
    // An eventfd; each write makes poll() return, so commands and stop() are seen at once.
    int wake = -1;
    std::thread thread;

    // The listeners libICE made in listen(); stop() frees them.
    int listenCount = 0;
    IceListenObj *listeners = nullptr;
    // Accepted connections not yet closed; loop() polls each of them.
    std::vector<IceConn> connections;
    std::vector<std::unique_ptr<Client>> clients;
    QString address;
    QTemporaryDir dir;
    // The log that log() returns, in the order things happened.
    QStringList messages;
};

// Set from a successful SmsInitialize until stop(); the error handlers log to it, and listen()
// refuses a second manager while it is set.
SessionManager::Private *SessionManager::Private::active = nullptr;

// Non-blocking, so that the drain in loop() ends once the counter has been read.
SessionManager::Private::Private() { wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

SessionManager::Private::~Private()
{
    // stop() writes to `wake`, so the descriptor is closed only after it.
    stop();
    if (wake >= 0)
        ::close(wake);
}

void SessionManager::Private::stop()
{
    // Sets `stopping` under the lock, then wakes poll(); loop() sees the flag at the top of its
    // next pass and ends. The join comes before the cleanup below, as loop() uses the same
    // connections. A second call finds no thread, no open client and no connection, and does
    // nothing more.
    if (thread.joinable()) {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
        thread.join();
    }
    // The thread has ended: what is left is closed here.
    const std::lock_guard lock(mutex);
    // Turning off shutdown negotiation makes IceCloseConnection close at once rather than wait for
    // the client to agree.
    for (const auto &c : clients) {
        if (c->sms && !c->closed)
            endClient(c.get(), QStringLiteral("the manager ended"));
    }
    for (IceConn ice : connections) {
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
    }
    connections.clear();
    if (listeners)
        IceFreeListenObjs(listenCount, listeners);
    listeners = nullptr;
    listenCount = 0;
    // Cleared only when it is this manager, so that a later manager in the process can listen.
    if (active == this)
        active = nullptr;
}

// Returns an empty string on success and a reason otherwise. The order matters: handlers before
// SmsInitialize, `active` before listening so that errors are logged, the listeners ready before
// the thread that polls them.
QString SessionManager::Private::listen()
{
    if (!dir.isValid() || wake < 0)
        return QStringLiteral("no temporary folder or event descriptor for the session manager");
    if (active)
        return QStringLiteral("another session manager runs in this process");
    // libICE's defaults end the process on an I/O error or a bad message;
    // a client that goes away is what these tests are about.
    IceSetIOErrorHandler(ioError);
    IceSetErrorHandler(iceError);
    SmsSetErrorHandler(smsError);
    char error[256] = "";
    // Registers newClient() with this manager as its data; on failure libSM writes its reason into
    // `error`.
    if (!SmsInitialize("pallistor tests", "1.0", newClient, this, localHost, sizeof error, error))
        return QStringLiteral("SmsInitialize failed: ") + QString::fromLocal8Bit(error);
    active = this;
    // Unix sockets only: no TCP listener is ever made.
    _IceTransNoListen("tcp");
    // Makes the socket's name unique per process and per manager: the second manager of process
    // 4242 listens as "pal-sm-4242-2".
    static int serial = 0;
    QByteArray name = "pal-sm-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++serial);
    if (!IceListenForWellKnownConnections(name.data(), &listenCount, &listeners, sizeof error, error))
        return QStringLiteral("the session manager cannot listen: ") + QString::fromLocal8Bit(error);
    for (int i = 0; i < listenCount; ++i) {
        // Lets local clients in through localHost() without an authentication cookie.
        IceSetHostBasedAuthProc(listeners[i], localHost);
        keepFromChildren(IceGetListenConnectionNumber(listeners[i]));
    }
    // The listeners' network ids, the text that SESSION_MANAGER carries; the list is released with
    // free().
    char *ids = IceComposeNetworkIdList(listenCount, listeners);
    address = QString::fromLocal8Bit(ids);
    std::free(ids);
    // Started last, once everything the thread polls is in place.
    thread = std::thread([this] { loop(); });
    return QString();
}

// The manager's thread: waits for a new connection, a message or a
// command, and deals with it, with the lock held.
void SessionManager::Private::loop()
{
    // A client gone while a message is sent to it makes the write fail
    // instead of ending the test with SIGPIPE.
    sigset_t pipe;
    // Only this thread blocks SIGPIPE; the test's thread keeps its own signal mask.
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    // Each pass rebuilds the poll list, because connections come and go between passes.
    std::unique_lock lock(mutex);
    while (!stopping) {
        // The layout the code below relies on: index 0 is `wake`, then one entry per listener,
        // then one per connection.
        std::vector<pollfd> fds{{wake, POLLIN, 0}};
        for (int i = 0; i < listenCount; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn ice : connections)
            fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
        // accept() adds to `connections` and process() removes from it during the pass, so the
        // entries are matched against this copy.
        const std::vector<IceConn> polled = connections;
        // Unlocked while waiting, so the test's thread can post commands and read state.
        lock.unlock();
        ::poll(fds.data(), fds.size(), -1);
        lock.lock();
        quint64 count;
        // Empties the eventfd's counter; the read fails once it is zero, ending the loop.
        while (::read(wake, &count, sizeof count) > 0) {
        }
        // Commands run first, every one posted before the lock was taken; setting `done` to
        // `posted` marks all their tickets as run, and their callers wake at the notify below.
        for (const auto &command : commands)
            command.second();
        commands.clear();
        done = posted;
        for (int i = 0; i < listenCount; ++i) {
            if (fds[1 + i].revents)
                accept(listeners[i]);
        }
        // A connection that process() ends is removed from `connections`, but not from the copy,
        // which this pass alone uses.
        for (size_t i = 0; i < polled.size(); ++i) {
            if (fds[1 + listenCount + i].revents)
                process(polled[i]);
        }
        // Wakes every caller of call() and waitFor() to check its condition again.
        changed.notify_all();
    }
}

// Returns false when the thread does not run, is stopping, or does not run the command before the
// deadline. With `posted` at 4, the command gets ticket 5 and is known to have run once loop()
// sets `done` to 5 or more.
bool SessionManager::Private::call(const std::function<void()> &command, const QDeadlineTimer &deadline)
{
    std::unique_lock lock(mutex);
    if (stopping || !thread.joinable())
        return false;
    const quint64 ticket = ++posted;
    commands.emplace_back(ticket, command);
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
    if (changed.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), [&] { return done >= ticket; }))
        return true;
    // Not run yet, and so never: it refers to the caller's variables.
    std::erase_if(commands, [ticket](const auto &command) { return command.first == ticket; });
    return false;
}

bool SessionManager::Private::waitFor(const QDeadlineTimer &deadline, const std::function<bool()> &condition)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), condition);
}

// A connection that fails to be accepted is only logged, with libICE's status number.
void SessionManager::Private::accept(IceListenObj listener)
{
    IceAcceptStatus status;
    IceConn ice = IceAcceptConnection(listener, &status);
    if (ice && status == IceAcceptSuccess) {
        keepFromChildren(IceConnectionNumber(ice));
        connections.push_back(ice);
    }
    else
        note(QStringLiteral("<- a connection that could not be accepted (%1)").arg(int(status)));
}

// IceProcessMessages runs the callbacks below on this thread, with the lock held. A connection
// libICE closed itself is only forgotten; on an I/O error or a rejected connection it is ended and
// closed here; otherwise nothing more is done.
void SessionManager::Private::process(IceConn ice)
{
    const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
    if (status == IceProcessMessagesConnectionClosed) {
        // Freed by libICE, after a CloseConnection or a refused setup.
        forget(ice);
    } else if (status == IceProcessMessagesIOError || IceConnectionStatus(ice) == IceConnectRejected
               || IceConnectionStatus(ice) == IceConnectIOError) {
        if (Client *c = clientOf(ice))
            endClient(c, QStringLiteral("dropped"));
        else
            note(QStringLiteral("<- a connection ended before it was a client"));
        // Taken from the list before IceCloseConnection, after which the connection is no longer
        // used here.
        std::erase(connections, ice);
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
    }
}

// A connection that libICE has closed and freed.
void SessionManager::Private::forget(IceConn ice)
{
    // libSM's connection went with the ICE one, so clearing `sms` keeps endClient() from cleaning
    // it up again; a client that sent CloseConnection is already closed and is not found here.
    if (Client *c = clientOf(ice)) {
        c->sms = nullptr; // went with the connection
        endClient(c, QStringLiteral("dropped"));
    }
    std::erase(connections, ice);
}

// Logs the end, cleans up libSM's side if it still exists, and keeps the reason for closing() and
// the failures of save() and waitForClient().
void SessionManager::Private::endClient(Client *c, const QString &how)
{
    note(QStringLiteral("<- end of the connection: %1").arg(how));
    if (c->sms)
        SmsCleanUp(c->sms);
    c->sms = nullptr;
    c->closed = true;
    c->closing = how;
}

// Closed clients are skipped, since their `ice` no longer names a live connection.
SessionManager::Private::Client *SessionManager::Private::clientOf(IceConn ice) const
{
    for (const auto &c : clients) {
        if (c->ice == ice && !c->closed)
            return c.get();
    }
    return nullptr;
}

// Searched from the back, so a client that registers later takes over from an earlier one, even
// one still open.
SessionManager::Private::Client *SessionManager::Private::current() const
{
    for (auto c = clients.rbegin(); c != clients.rend(); ++c) {
        if ((*c)->registered)
            return c->get();
    }
    return nullptr;
}

// Resets the outcome and records the style and shutdown flag before sending, as the callbacks that
// answer this save read them.
void SessionManager::Private::sendSave(Client *c, int type, bool shutdown, int style, bool fast)
{
    c->save = SaveOutcome();
    c->interactStyle = style;
    c->shutdown = shutdown;
    SmsSaveYourself(c->sms, type, shutdown ? True : False, style, fast ? True : False);
    note(QStringLiteral("-> SaveYourself type=%1 shutdown=%2 interact=%3 fast=%4")
             .arg(QLatin1String(typeName(type)))
             .arg(int(shutdown))
             .arg(QLatin1String(styleName(style)))
             .arg(int(fast)));
}

// libSM calls this for each new XSMP connection; every callback gets the new Client as its data,
// the mask sets each of them, and returning 1 accepts the client.
Status SessionManager::Private::newClient(SmsConn sms, SmPointer data, unsigned long *mask, SmsCallbacks *callbacks,
                                          char **)
{
    auto *d = static_cast<Private *>(data);
    auto client = std::make_unique<Client>();
    client->d = d;
    client->sms = sms;
    client->ice = SmsGetIceConnection(sms);
    SmPointer c = client.get();
    *callbacks = SmsCallbacks{};
    callbacks->register_client = {registerClient, c};
    callbacks->interact_request = {interactRequest, c};
    callbacks->interact_done = {interactDone, c};
    callbacks->save_yourself_request = {saveYourselfRequest, c};
    callbacks->save_yourself_phase2_request = {phase2Request, c};
    callbacks->save_yourself_done = {saveYourselfDone, c};
    callbacks->close_connection = {closeConnection, c};
    callbacks->set_properties = {setProperties, c};
    callbacks->delete_properties = {deleteProperties, c};
    callbacks->get_properties = {getProperties, c};
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
            | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
            | SmsGetPropertiesProcMask;
    // `clients` owns each Client and never removes one, so the pointers handed to libSM stay valid
    // until the manager ends.
    d->clients.push_back(std::move(client));
    d->note(QStringLiteral("<- a new client"));
    return 1;
}

Status SessionManager::Private::registerClient(SmsConn, SmPointer data, char *previousId)
{
    // Returning 0 refuses the registration. On success the client gets an id and the reply, and
    // then a first SaveYourself (local, no shutdown, no interaction, not fast), whose answer
    // waitForClient() waits for.
    auto *c = static_cast<Client *>(data);
    if (previousId) {
        // No session is ever restored here: an earlier id is unknown, and
        // the client asks again without one.
        c->d->note(QStringLiteral("<- RegisterClient previous=%1 (refused)").arg(QLatin1String(previousId)));
        std::free(previousId);
        return 0;
    }
    // An id of the protocol's form: version, address, time, process,
    // serial number; made here when libSM cannot name this host.
    char *generated = SmsGenerateClientID(c->sms);
    // In the fallback id, the time is padded to 13 digits, the process id to 10 and the serial,
    // taken modulo 10000, to 4: the third id ends in "0003", and the 10000th in "0000".
    static int serial = 0;
    c->id = generated ? QString::fromLatin1(generated)
                      : QStringLiteral("117F000001%1%2%3")
                            .arg(QDateTime::currentMSecsSinceEpoch(), 13, 10, QLatin1Char('0'))
                            .arg(::getpid(), 10, 10, QLatin1Char('0'))
                            .arg(++serial % 10000, 4, 10, QLatin1Char('0'));
    std::free(generated);
    QByteArray id = c->id.toLatin1();
    // A copy, since libSM takes a non-const char pointer.
    SmsRegisterClientReply(c->sms, id.data());
    c->registered = true;
    c->d->note(QStringLiteral("<- RegisterClient"));
    c->d->note(QStringLiteral("-> RegisterClientReply ") + c->id);
    // Every new client saves its state once as it starts.
    c->d->sendSave(c, SmSaveLocal, false, SmInteractStyleNone, false);
    return 1;
}

// `allowed` only changes the log line: with the style Errors, a Normal dialog is noted as against
// the style.
void SessionManager::Private::interactRequest(SmsConn, SmPointer data, int dialogType)
{
    auto *c = static_cast<Client *>(data);
    c->save.askedToInteract = true;
    const bool errors = dialogType == SmDialogError;
    const bool allowed = c->interactStyle == SmInteractStyleAny
                         || (c->interactStyle == SmInteractStyleErrors && errors);
    c->d->note(QStringLiteral("<- InteractRequest dialog=%1%2")
                   .arg(QLatin1String(errors ? "Error" : "Normal"),
                        QLatin1String(allowed ? "" : " (against the interaction style)")));
    // Granted all the same: a client left waiting would hang.
    SmsInteract(c->sms);
    c->d->note(QStringLiteral("-> Interact"));
}

// A cancel counts only during a shutdown save; then ShutdownCancelled goes to every registered
// client still open, the one that asked included.
void SessionManager::Private::interactDone(SmsConn, SmPointer data, Bool cancelShutdown)
{
    auto *c = static_cast<Client *>(data);
    c->save.interactDone = true;
    c->save.cancelledShutdown = c->shutdown && cancelShutdown;
    c->d->note(QStringLiteral("<- InteractDone cancel=%1").arg(int(cancelShutdown)));
    if (c->save.cancelledShutdown) {
        for (const auto &other : c->d->clients) {
            if (other->registered && !other->closed) {
                SmsShutdownCancelled(other->sms);
                c->d->note(QStringLiteral("-> ShutdownCancelled"));
            }
        }
    }
}

// Only logged: no save starts because a client asked for one.
void SessionManager::Private::saveYourselfRequest(SmsConn, SmPointer data, int type, Bool shutdown, int style,
                                                  Bool fast, Bool global)
{
    static_cast<Client *>(data)->d->note(
        QStringLiteral("<- SaveYourselfRequest type=%1 shutdown=%2 interact=%3 fast=%4 global=%5 (not acted on)")
            .arg(QLatin1String(typeName(type)))
            .arg(int(shutdown))
            .arg(QLatin1String(styleName(style)))
            .arg(int(fast))
            .arg(int(global)));
}

void SessionManager::Private::phase2Request(SmsConn, SmPointer data)
{
    auto *c = static_cast<Client *>(data);
    c->save.askedForPhase2 = true;
    c->d->note(QStringLiteral("<- SaveYourselfPhase2Request"));
    // The only client, or the last one: the second phase starts at once.
    SmsSaveYourselfPhase2(c->sms);
    c->d->note(QStringLiteral("-> SaveYourselfPhase2"));
}

// Records the answer; `savesAnswered` counts every answer, whether it reported success or not.
void SessionManager::Private::saveYourselfDone(SmsConn, SmPointer data, Bool success)
{
    auto *c = static_cast<Client *>(data);
    c->save.done = true;
    c->save.success = success;
    ++c->savesAnswered;
    c->d->note(QStringLiteral("<- SaveYourselfDone success=%1").arg(int(success)));
    // A checkpoint ends with SaveComplete; a shutdown goes on to Die.
    if (!c->shutdown) {
        // Only for a checkpoint; after a shutdown save, logout() sends Die.
        SmsSaveComplete(c->sms);
        c->d->note(QStringLiteral("-> SaveComplete"));
    }
}

// Frees the reasons, ends the client with them as its reason and closes the connection;
// IceProcessMessages then reports the close, and process() forgets the connection.
void SessionManager::Private::closeConnection(SmsConn, SmPointer data, int count, char **reasons)
{
    auto *c = static_cast<Client *>(data);
    QStringList why;
    for (int i = 0; i < count; ++i)
        why << QString::fromLocal8Bit(reasons[i]);
    SmFreeReasons(count, reasons);
    c->d->note(QStringLiteral("<- CloseConnection ") + why.join(QLatin1String("; ")));
    IceConn ice = c->ice;
    c->d->endClient(c, why.isEmpty() ? QStringLiteral("CloseConnection")
                                     : QStringLiteral("CloseConnection: ") + why.join(QLatin1String("; ")));
    // Closed once IceProcessMessages is back, which then says so.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
}

// Each property replaces any earlier values of the same name; the properties and their array are
// freed here.
void SessionManager::Private::setProperties(SmsConn, SmPointer data, int count, SmProp **props)
{
    auto *c = static_cast<Client *>(data);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QStringList values;
        for (int v = 0; v < props[i]->num_vals; ++v)
            values << valueText(*props[i], props[i]->vals[v]);
        const QString name = QString::fromLatin1(props[i]->name);
        c->properties.insert(name, values);
        names << name;
        SmFreeProperty(props[i]);
    }
    std::free(props);
    c->d->note(QStringLiteral("<- SetProperties ") + names.join(QLatin1String(", ")));
}

// Removing a name that was never set changes nothing, but it is still logged.
void SessionManager::Private::deleteProperties(SmsConn, SmPointer data, int count, char **names)
{
    auto *c = static_cast<Client *>(data);
    QStringList deleted;
    for (int i = 0; i < count; ++i) {
        deleted << QString::fromLatin1(names[i]);
        c->properties.remove(deleted.last());
        std::free(names[i]);
    }
    std::free(names);
    c->d->note(QStringLiteral("<- DeleteProperties ") + deleted.join(QLatin1String(", ")));
}

// Always answers with no properties, even ones the client set.
void SessionManager::Private::getProperties(SmsConn sms, SmPointer data)
{
    auto *c = static_cast<Client *>(data);
    c->d->note(QStringLiteral("<- GetProperties"));
    SmsReturnProperties(sms, 0, nullptr);
    c->d->note(QStringLiteral("-> GetPropertiesReply (none)"));
}

// Clients of this machine come in without a cookie; the manager listens
// on nothing else.
Bool SessionManager::Private::localHost(char *host)
{
    // libICE frees the name.
    const QByteArray name(host ? host : "");
    // Accepts only names beginning with "local/" or "unix/"; any other name, and a null one, is
    // refused.
    return name.startsWith("local/") || name.startsWith("unix/");
}

// Does nothing, so libICE's default does not end the process; the failure shows in the status that
// process() checks.
void SessionManager::Private::ioError(IceConn) {}

void SessionManager::Private::iceError(IceConn, Bool, int opcode, unsigned long, int errorClass, int severity,
                                       IcePointer)
{
    // Logged on the active manager; with none active the error is dropped.
    if (active)
        active->note(QStringLiteral("ICE error: class %1, severity %2, opcode %3").arg(errorClass).arg(severity).arg(opcode));
}

void SessionManager::Private::smsError(SmsConn, Bool, int opcode, unsigned long, int errorClass, int severity,
                                       SmPointer)
{
    if (active)
        active->note(QStringLiteral("XSMP error: class %1, severity %2, opcode %3").arg(errorClass).arg(severity).arg(opcode));
}

// The eventfd is made here; nothing listens until start().
SessionManager::SessionManager() : d(std::make_unique<Private>()) {}

SessionManager::~SessionManager() = default;

// Empty: with the libraries nothing is missing.
QString SessionManager::missing() { return QString(); }

void SessionManager::stop() { d->stop(); }

QString SessionManager::start()
{
    // `address` is set only by a successful listen(), so a second start after one is refused.
    if (!d->address.isEmpty())
        return QStringLiteral("the session manager was started already");
    return d->listen();
}

QString SessionManager::address() const { return d->address; }

// Entries for a client process's environment: SESSION_MANAGER names the listeners, ICEAUTHORITY a
// file in the manager's temporary folder, which nothing here writes; localHost() lets such local
// clients in.
QList<QByteArray> SessionManager::environment() const
{
    return {"SESSION_MANAGER=" + d->address.toLocal8Bit(),
            "ICEAUTHORITY=" + QFile::encodeName(d->dir.filePath(QStringLiteral("ICEauthority")))};
}

// Waits until the current client has answered its first save or has closed, then, under the lock,
// names the furthest point reached: answered, ended, registered, connected, or nothing.
QString SessionManager::waitForClient(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    d->waitFor(deadline, [this] {
        const Private::Client *c = d->current();
        return c && (c->savesAnswered > 0 || c->closed);
    });
    const std::lock_guard lock(d->mutex);
    const Private::Client *c = d->current();
    if (c && c->savesAnswered > 0)
        return QString();
    if (c && c->closed)
        return QStringLiteral("the client's connection ended before it answered its first SaveYourself: ") + c->closing;
    if (c)
        return QStringLiteral("the client registered but did not answer its first SaveYourself within %1 ms")
            .arg(timeoutMs);
    if (!d->clients.empty())
        return QStringLiteral("a client connected but did not register within %1 ms").arg(timeoutMs);
    return QStringLiteral("no client connected within %1 ms").arg(timeoutMs);
}

QString SessionManager::clientId() const
{
    const std::lock_guard lock(d->mutex);
    const Private::Client *c = d->current();
    return c ? c->id : QString();
}

QStringList SessionManager::property(const QString &name) const
{
    const std::lock_guard lock(d->mutex);
    const Private::Client *c = d->current();
    return c ? c->properties.value(name) : QStringList();
}

// The request is sent on the manager's thread through call(); then the test's thread waits for
// SaveYourselfDone or the end of the connection. `c` is read after call() returns, which holds
// because Clients are never removed.
SessionManager::SaveOutcome SessionManager::save(const SaveRequest &request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    Private::Client *c = nullptr;
    SaveOutcome outcome;
    const bool ran = d->call(
        [&] {
            c = d->current();
            if (!c || c->closed)
                outcome.failure = c ? QStringLiteral("the client's connection has ended") : QStringLiteral("no client");
            else
                d->sendSave(c, wireType(request.type), request.shutdown, wireStyle(request.interact), request.fast);
        },
        deadline);
    if (!ran)
        outcome.failure = QStringLiteral("the session manager does not run, or did not answer in time");
    if (!outcome.failure.isEmpty())
        return outcome;
    // `c` is set here, since an empty failure means the command found an open client.
    d->waitFor(deadline, [c] { return c->save.done || c->closed; });
    const std::lock_guard lock(d->mutex);
    outcome = c->save;
    if (!outcome.done) {
        outcome.failure = c->closed ? QStringLiteral("the client's connection ended before SaveYourselfDone: ")
                                          + c->closing
                                    : QStringLiteral("no SaveYourselfDone within %1 ms").arg(timeoutMs);
    }
    return outcome;
}

// Returns an empty string once Die is sent; the deadline is fixed at 10 s, whatever the caller's
// timeout.
QString SessionManager::die()
{
    QString why;
    const bool ran = d->call(
        [&] {
            Private::Client *c = d->current();
            if (!c || c->closed) {
                why = c ? QStringLiteral("the client's connection has ended") : QStringLiteral("no client");
                return;
            }
            SmsDie(c->sms);
            d->note(QStringLiteral("-> Die"));
        },
        QDeadlineTimer(10000));
    return ran ? why : QStringLiteral("the session manager does not run, or did not answer in time");
}

// Also stops waiting when there is no current client at all, which is reported as "no client".
QString SessionManager::waitForClose(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    d->waitFor(deadline, [this] {
        const Private::Client *c = d->current();
        return !c || c->closed;
    });
    const std::lock_guard lock(d->mutex);
    const Private::Client *c = d->current();
    if (!c)
        return QStringLiteral("no client");
    return c->closed ? QString() : QStringLiteral("the client's connection still lasts after %1 ms").arg(timeoutMs);
}

QString SessionManager::closing() const
{
    const std::lock_guard lock(d->mutex);
    const Private::Client *c = d->current();
    return c ? c->closing : QString();
}

SessionManager::LogoutOutcome SessionManager::logout(Interact interact, int timeoutMs)
{
    // A shutdown save of both kinds, then Die, then the close, all within one deadline: with a
    // 5000 ms timeout and a save that takes 1200 ms, waitForClose() gets about 3800 ms, never less
    // than 0. A cancelled shutdown returns without Die and with no failure.
    const QDeadlineTimer deadline(timeoutMs);
    LogoutOutcome outcome;
    outcome.save = save({SaveType::Both, true, interact, false}, timeoutMs);
    if (!outcome.save.done) {
        outcome.failure = outcome.save.failure;
        return outcome;
    }
    if (outcome.save.cancelledShutdown)
        return outcome;
    outcome.failure = die();
    outcome.dieSent = outcome.failure.isEmpty();
    if (outcome.dieSent)
        outcome.failure = waitForClose(int(qMax<qint64>(0, deadline.remainingTime())));
    // Only true when Die went out and the close was seen in time.
    outcome.closed = outcome.dieSent && outcome.failure.isEmpty();
    outcome.closing = closing();
    return outcome;
}

QStringList SessionManager::log() const
{
    const std::lock_guard lock(d->mutex);
    // A copy, taken under the lock, as the manager's thread keeps adding to the log.
    return d->messages;
}

#endif

} // namespace pal::test
