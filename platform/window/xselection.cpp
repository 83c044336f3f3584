/*
 * Fetches the text of an X selection over a private connection, trying the wanted types in turn
 * against one shared deadline. ReadSelection supplies a fixed type list to ReadSelectionAs, which
 * connects, looks for an owner, creates a window for the answer, then converts, waits for the
 * event and fetches the property. The owning wrappers release replies and the connection on early
 * returns too.
 */
#include "platform/window/xselection.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace wnd::xsel {

namespace {

// xcb hands out replies allocated with malloc, so they need free, not delete.
struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

// Costs one round trip. The 0 lets the server create a name it does not know yet; a failed request
// gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

struct Connection {
  xcb_connection_t* c = nullptr;
  // xcb_connect returns an object even when connecting fails, and that one has to be disconnected
  // as well.
  ~Connection() {
    if (c) xcb_disconnect(c);
  }
};

}  // namespace

TRead ReadSelection(const char* Selection, std::chrono::milliseconds Wait, std::string& Text, std::size_t MaxBytes) {
  std::string got;
  return ReadSelectionAs(Selection, {"UTF8_STRING", "STRING"}, Wait, Text, got, MaxBytes);
}

TRead ReadSelectionAs(const char* Selection, const std::vector<std::string>& Targets, std::chrono::milliseconds Wait,
                      std::string& Text, std::string& Got, std::size_t MaxBytes) {
  Text.clear();
  Got.clear();
  // One wait for every type asked: an owner that does not answer holds the
  // caller no longer than Wait in all.
  const auto until = std::chrono::steady_clock::now() + Wait;
  Connection x;
  int screenNo = 0;
  x.c = xcb_connect(nullptr, &screenNo);
  if (xcb_connection_has_error(x.c)) return TRead::Nothing;
  xcb_connection_t* c = x.c;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNo && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return TRead::Nothing;
  const xcb_atom_t selection = Atom(c, Selection), incr = Atom(c, "INCR"), into = Atom(c, "KX_PASTED");
  Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  if (!owner || owner->owner == XCB_WINDOW_NONE) return TRead::Nothing;
  // An unmapped window of this connection's own receives the answer.
  const xcb_window_t win = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, win, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    it.data->root_visual, 0, nullptr);
  for (const std::string& name : Targets) {
    const xcb_atom_t target = Atom(c, name.c_str());
    xcb_convert_selection(c, win, selection, target, into, XCB_CURRENT_TIME);
    xcb_flush(c);
    bool answered = false, refused = false;
    while (!answered) {
      xcb_generic_event_t* e = nullptr;
      // Drain xcb's own queue before sleeping: an event already read from the socket would not
      // wake poll.
      while (!answered && (e = xcb_poll_for_event(c)) != nullptr) {
        // The owner answers through SendEvent, which sets the top bit of the type; without the
        // mask the answer would go unrecognised.
        if ((e->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
          const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
          answered = true;
          refused = n->property == XCB_ATOM_NONE;
        }
        std::free(e);
      }
      if (answered) break;
      if (xcb_connection_has_error(c)) return TRead::Nothing;
      // Worked out anew on each pass, so early wake-ups and unrelated events do not extend the
      // wait. Less than a millisecond left truncates to 0 and times out.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return TRead::TimedOut;
      pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
      (void)::poll(&p, 1, static_cast<int>(left.count()));
    }
    if (refused) continue;
    // The length counts 4-byte units: a MaxBytes of 1048576 asks for 262145 units, or 1048580
    // bytes. That slight excess is why the size is checked again below.
    Reply<xcb_get_property_reply_t> prop(xcb_get_property_reply(
        c,
        xcb_get_property(c, 1, win, into, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         static_cast<std::uint32_t>(MaxBytes / 4 + 1)),
        nullptr));
    if (!prop || prop->type == incr || prop->format != 8 || prop->bytes_after > 0) return TRead::Nothing;
    const int len = xcb_get_property_value_length(prop.get());
    Text.assign(static_cast<const char*>(xcb_get_property_value(prop.get())), static_cast<std::size_t>(len));
    if (Text.size() > MaxBytes) {
      Text.clear();
      return TRead::Nothing;
    }
    // Latin-1 as UTF-8, as the rest of the program reads text.
    if (target == XCB_ATOM_STRING) {
      std::string u;
      for (const unsigned char ch : Text)
        if (ch < 0x80) {
          u += static_cast<char>(ch);
        } else {
          // Two bytes for 0x80 and up: 0xE9 becomes 0xC3 0xA9.
          u += static_cast<char>(0xC0 | (ch >> 6));
          u += static_cast<char>(0x80 | (ch & 0x3F));
        }
      Text = u;
    }
    Got = name;
    return TRead::Text;
  }
  return TRead::Nothing;
}

}  // namespace wnd::xsel
