#include "qt/X11TextRequests.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdlib>
#include <string_view>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// Sees the toolkit's X events before it does, and takes the TEXT requests
// for what this program holds.
class TextRequests : public QObject, public QAbstractNativeEventFilter {
public:
    TextRequests(xcb_connection_t* connection, QObject* parent)
        : QObject(parent),
          connection_(connection),
          clipboard_(Atom(connection, "CLIPBOARD")),
          text_(Atom(connection, "TEXT")),
          utf8_(Atom(connection, "UTF8_STRING")),
          // What one request can put into a property; a larger text would
          // have to go in pieces, which is left to the toolkit.
          mostBytes_(static_cast<qsizetype>(xcb_get_maximum_request_length(connection)) * 4 -
                     static_cast<qsizetype>(sizeof(xcb_change_property_request_t))) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_SELECTION_REQUEST) return false;
        const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request.target != text_ || text_ == XCB_NONE || utf8_ == XCB_NONE) return false;

        QClipboard* clipboard = QGuiApplication::clipboard();
        QClipboard::Mode mode = QClipboard::Clipboard;
        if (request.selection == clipboard_ && clipboard->ownsClipboard())
            mode = QClipboard::Clipboard;
        else if (request.selection == XCB_ATOM_PRIMARY && clipboard->ownsSelection())
            mode = QClipboard::Selection;
        else
            return false;
        const QMimeData* mime = clipboard->mimeData(mode);
        if (!mime || !mime->hasFormat(QStringLiteral("text/plain"))) return false;
        // The program offers its text as UTF-8 bytes; a text set as
        // characters comes out as UTF-8 too.
        const QByteArray bytes = mime->data(QStringLiteral("text/plain"));
        if (bytes.size() > mostBytes_) return false;

        // A requester that names no property is an old one that wants the
        // target's name used.
        const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8_, 8,
                            static_cast<uint32_t>(bytes.size()), bytes.constData());
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
        return true;
    }

private:
    xcb_connection_t* connection_;
    xcb_atom_t clipboard_;
    xcb_atom_t text_;
    xcb_atom_t utf8_;
    qsizetype mostBytes_;
};

}  // namespace

void AnswerX11TextRequests(QGuiApplication& app) {
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    app.installNativeEventFilter(new TextRequests(x11->connection(), &app));
}
