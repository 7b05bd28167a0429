#include "qt/X11Clipboard.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Platform.h"

namespace {

// A request reads at most this much of a property: a megabyte takes a few
// milliseconds to read and to hand on.
constexpr uint32_t kPieceWords = static_cast<uint32_t>(StepBytes / 4);
// An owner that sends nothing for this long is taken to have failed, as the
// toolkit takes it.
constexpr auto kOwnerSilence = std::chrono::seconds(5);
// How long a wait for the owner sleeps before the box is stepped again.
constexpr int kPollMs = 10;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

enum class Waited { Came, Stopped, Failed };

class Requestor {
public:
    Requestor() : connection_(xcb_connect(nullptr, &screen_)) {}
    ~Requestor() {
        if (window_ != XCB_NONE) xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }
    Requestor(const Requestor&) = delete;
    Requestor& operator=(const Requestor&) = delete;

    bool Open() {
        if (xcb_connection_has_error(connection_)) return false;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screen_ && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem == 0) return false;
        // A window no one sees, to receive the text in one of its properties.
        window_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        return true;
    }

    xcb_atom_t Atom(const char* name) {
        const auto reply = Owned(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::string_view(name).size()), name),
            nullptr));
        return reply ? reply->atom : XCB_NONE;
    }

    bool HasOwner(xcb_atom_t selection) {
        const auto reply = ::Owned(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr));
        return reply && reply->owner != XCB_NONE;
    }

    // Asks the owner for the selection as `target`, into `property`; the
    // owner says whether it did with the property named, or none.
    Waited Convert(xcb_atom_t selection, xcb_atom_t target, xcb_atom_t property, Progress& progress,
                   xcb_atom_t& answered) {
        xcb_convert_selection(connection_, window_, selection, target, property, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        return WaitFor(progress, 0, 0, [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (notify.requestor != window_ || notify.selection != selection) return false;
            answered = notify.property;
            return true;
        });
    }

    // Waits for the owner to put the next piece of an incremental transfer.
    Waited NextPiece(xcb_atom_t property, Progress& progress, long long done, long long total) {
        return WaitFor(progress, done, total, [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return notify.window == window_ && notify.atom == property && notify.state == XCB_PROPERTY_NEW_VALUE;
        });
    }

    struct Size {
        xcb_atom_t type;
        uint8_t format;
        size_t bytes;
    };
    std::optional<Size> PropertySize(xcb_atom_t property) {
        const auto reply = ::Owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr));
        if (!reply) return std::nullopt;
        return Size{reply->type, reply->format, reply->bytes_after};
    }

    // Reads the property a piece at a time, handing each on, then deletes
    // it, which tells an owner sending in pieces to put the next one.
    Waited ReadProperty(xcb_atom_t property, Progress& progress, long long& done, long long total,
                        const std::function<void(std::string_view)>& piece) {
        for (uint32_t offset = 0;;) {
            const auto reply = ::Owned(xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceWords),
                nullptr));
            if (!reply) return Waited::Failed;
            const int length = xcb_get_property_value_length(reply.get());
            piece(std::string_view(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                   static_cast<size_t>(length)));
            done += length;
            if (reply->bytes_after == 0) break;
            offset += static_cast<uint32_t>(length) / 4;
            if (!progress.Step(done, total)) return Waited::Stopped;
        }
        xcb_delete_property(connection_, window_, property);
        xcb_flush(connection_);
        return Waited::Came;
    }

    // The atoms a property holds, such as the list of targets an owner
    // offers; deleted as it is read, so that the next answer put there is
    // told from this one.
    std::vector<xcb_atom_t> Atoms(xcb_atom_t property) {
        const auto reply = ::Owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 1, window_, property, XCB_ATOM_ATOM, 0, 4096), nullptr));
        if (!reply || reply->format != 32) return {};
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        return {atoms, atoms + xcb_get_property_value_length(reply.get()) / 4};
    }

    // The number a property holds, deleted as it is read (the 1 after the
    // connection): when an owner announces a transfer in pieces (INCR), the
    // deletion of that property is what tells it to send the first piece,
    // and without it the owner waits until it gives up.
    uint32_t Cardinal(xcb_atom_t property) {
        const auto reply = ::Owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
            nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
        return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    }

private:
    // Steps the box while it waits, so that the window paints and 中止 is
    // heard; gives up once the owner has said nothing for a while.
    template <typename Wanted>
    Waited WaitFor(Progress& progress, long long done, long long total, Wanted wanted) {
        const auto giveUp = std::chrono::steady_clock::now() + kOwnerSilence;
        while (true) {
            while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
                const auto event = ::Owned(raw);
                if (wanted(*event)) return Waited::Came;
            }
            if (xcb_connection_has_error(connection_)) return Waited::Failed;
            if (!progress.Step(done, total)) return Waited::Stopped;
            if (std::chrono::steady_clock::now() > giveUp) return Waited::Failed;
            pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&ready, 1, kPollMs);
        }
    }

    int screen_ = 0;
    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_NONE;
};

X11Text Outcome(Waited waited) {
    return waited == Waited::Stopped ? X11Text::Stopped() : X11Text::Failed(PiecesFailure::OwnerStopped);
}

}  // namespace

bool IsAnotherX11ProgramsText(X11Selection selection) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !(selection == X11Selection::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection());
}

X11Text ReadX11Text(X11Selection which, Progress& progress, const std::function<void(std::size_t)>& expect,
                    const std::function<void(std::string_view)>& piece) {
    Requestor x;
    if (!x.Open()) return X11Text::Failed(PiecesFailure::NotThisWay);
    const xcb_atom_t selection =
        which == X11Selection::Clipboard ? x.Atom("CLIPBOARD") : static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY);
    const xcb_atom_t targets = x.Atom("TARGETS");
    const xcb_atom_t utf8Mime = x.Atom("text/plain;charset=utf-8");
    const xcb_atom_t utf8String = x.Atom("UTF8_STRING");
    const xcb_atom_t incremental = x.Atom("INCR");
    const xcb_atom_t property = x.Atom("KELVORAN_PASTE");
    if (!x.HasOwner(selection)) return X11Text::Done(false);

    // The owner says which forms it offers; of the UTF-8 ones, the name
    // browsers and toolkits use comes first, and the other where the owner
    // refuses the first after all. Any other form is left to the toolkit. An
    // old program that will not say is asked for UTF8_STRING itself, which
    // the toolkit would never ask it for.
    xcb_atom_t answered = XCB_NONE;
    if (const Waited waited = x.Convert(selection, targets, property, progress, answered); waited != Waited::Came)
        return Outcome(waited);
    const std::vector<xcb_atom_t> offered =
        answered != XCB_NONE ? x.Atoms(property) : std::vector<xcb_atom_t>{utf8String};
    std::vector<xcb_atom_t> forms;
    for (const xcb_atom_t form : {utf8Mime, utf8String})
        if (std::find(offered.begin(), offered.end(), form) != offered.end()) forms.push_back(form);
    answered = XCB_NONE;
    for (const xcb_atom_t form : forms) {
        if (const Waited waited = x.Convert(selection, form, property, progress, answered); waited != Waited::Came)
            return Outcome(waited);
        if (answered != XCB_NONE) break;
    }
    if (answered == XCB_NONE) return X11Text::Failed(PiecesFailure::NotThisWay);
    const std::optional<Requestor::Size> size = x.PropertySize(property);
    if (!size) return X11Text::Failed(PiecesFailure::OwnerStopped);
    long long done = 0;
    if (size->type != incremental) {
        expect(size->bytes);
        const Waited waited = x.ReadProperty(property, progress, done, static_cast<long long>(size->bytes), piece);
        return waited == Waited::Came ? X11Text::Done(true) : Outcome(waited);
    }

    // A large text comes in pieces: the owner puts the next one each time
    // the last is deleted, and an empty one ends it. It names a size that
    // the text has at least.
    const long long atLeast = x.Cardinal(property);
    expect(static_cast<size_t>(atLeast));
    while (true) {
        if (const Waited waited = x.NextPiece(property, progress, done, atLeast); waited != Waited::Came)
            return Outcome(waited);
        const std::optional<Requestor::Size> next = x.PropertySize(property);
        if (!next) return X11Text::Failed(PiecesFailure::OwnerStopped);
        const bool last = next->bytes == 0;
        if (const Waited waited = x.ReadProperty(property, progress, done, std::max(atLeast, done + 1), piece);
            waited != Waited::Came)
            return Outcome(waited);
        if (last) return X11Text::Done(true);
    }
}

PieceReader X11PieceReader(X11Selection selection) {
    return [selection](Progress& progress, const std::function<void(std::size_t)>& expect,
                       const std::function<void(std::string_view)>& piece) {
        return ReadX11Text(selection, progress, expect, piece);
    };
}
