// Another program's drag, for the walks of the built window: drags a text
// (given in one or more types) onto a point of an X window by the desktop's
// drag-and-drop protocol (version 5), asking for an action, and prints the
// target's answers, so a walk can read whether a drop was taken, refused or
// answered with another action than a copy.
//
//   kx_drag_source [--silent] WINDOW X Y ACTIONS TYPE=TEXT...
//     --silent never answers the target's requests for the data (a hung
//             or busy program): only the list of types is given
//     WINDOW  the target's X window id (decimal or 0x...); its top-level
//             window that holds XdndAware is found from it
//     X Y     the point on the screen (root coordinates)
//     ACTIONS the action asked for (copy, move or link), or several with
//             commas, the first asked for and all offered in the drag's
//             list of actions, as a file manager offers them ("move,copy")
//     TYPE    a type offered ("text/uri-list", "text/plain", "UTF8_STRING")
//             with its text
// Prints "status accepted=0|1 action=NAME" for the target's answer to the
// position and, after the drop, "finished accepted=0|1 action=NAME" and
// "asked TYPE" for each type the target read, and "waited N ms" from the
// drop to the target's answer to it. Exit 0 once the drag ended
// (taken or refused), 1 when the target did not answer within 10 s, 2 on
// a wrong argument or no display.
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

xcb_connection_t* c = nullptr;

xcb_atom_t Atom(const std::string& name) {
  Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
  return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}
std::string NameOf(xcb_atom_t a) {
  if (a == XCB_ATOM_NONE) return "none";
  Reply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr));
  if (!r) return "?";
  return std::string(xcb_get_atom_name_name(r.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())));
}
bool Has(xcb_window_t w, xcb_atom_t prop) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
  return r && r->type != XCB_ATOM_NONE;
}
// The window itself or, where it lacks the drop property, the nearest
// ancestor that has it (a toolkit may mark its top-level window only).
xcb_window_t AwareOf(xcb_window_t w, xcb_atom_t aware) {
  while (w != XCB_WINDOW_NONE) {
    if (Has(w, aware)) return w;
    Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!t || t->parent == t->root) return XCB_WINDOW_NONE;
    w = t->parent;
  }
  return XCB_WINDOW_NONE;
}

void Send(xcb_window_t to, xcb_atom_t type, std::uint32_t l0, std::uint32_t l1, std::uint32_t l2, std::uint32_t l3,
          std::uint32_t l4) {
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = to;
  e.type = type;
  e.data.data32[0] = l0;
  e.data.data32[1] = l1;
  e.data.data32[2] = l2;
  e.data.data32[3] = l3;
  e.data.data32[4] = l4;
  xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  xcb_flush(c);
}

}  // namespace

int main(int argc, char** argv) {
  const bool silent = argc > 1 && std::strcmp(argv[1], "--silent") == 0;
  if (silent) {
    --argc;
    ++argv;
  }
  if (argc < 6) {
    std::fprintf(stderr, "usage: kx_drag_source [--silent] WINDOW X Y copy|move|link TYPE=TEXT...\n");
    return 2;
  }
  const auto target_given = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  std::vector<std::string> action_words;
  for (const char* a = argv[4];;) {
    const char* comma = std::strchr(a, ',');
    action_words.emplace_back(a, comma ? static_cast<std::size_t>(comma - a) : std::strlen(a));
    if (!comma) break;
    a = comma + 1;
  }
  for (const std::string& w : action_words)
    if (w != "copy" && w != "move" && w != "link") {
      std::fprintf(stderr, "no such action: %s (copy, move or link)\n", w.c_str());
      return 2;
    }
  int screen_no = 0;
  c = xcb_connect(nullptr, &screen_no);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_no && it.rem; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;

  std::vector<xcb_atom_t> types;
  std::map<xcb_atom_t, std::string> texts;
  for (int i = 5; i < argc; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    if (!eq) {
      std::fprintf(stderr, "a type is TYPE=TEXT: %s\n", argv[i]);
      return 2;
    }
    const xcb_atom_t t = Atom(std::string(argv[i], static_cast<std::size_t>(eq - argv[i])));
    types.push_back(t);
    texts[t] = eq + 1;
  }
  const xcb_atom_t aware = Atom("XdndAware"), enter = Atom("XdndEnter"), position = Atom("XdndPosition"),
                   status = Atom("XdndStatus"), drop = Atom("XdndDrop"), leave = Atom("XdndLeave"),
                   finished = Atom("XdndFinished"), selection = Atom("XdndSelection"),
                   type_list = Atom("XdndTypeList"), action_list = Atom("XdndActionList"),
                   targets = Atom("TARGETS");
  std::vector<xcb_atom_t> actions;
  for (const std::string& w : action_words)
    actions.push_back(Atom("XdndAction" + std::string(1, static_cast<char>(w[0] - 'a' + 'A')) + w.substr(1)));
  const xcb_atom_t action = actions.front();
  const xcb_window_t target = AwareOf(target_given, aware);
  if (target == XCB_WINDOW_NONE) {
    std::fprintf(stderr, "window 0x%x takes no drops (no XdndAware on it or its ancestors)\n", target_given);
    return 2;
  }

  // The source's window: unmapped, owning the drag's selection; a change
  // of its property gives the server's time for the messages.
  const xcb_window_t self = xcb_generate_id(c);
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, self, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    it.data->root_visual, XCB_CW_EVENT_MASK, &mask);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, self, type_list, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(types.size()), types.data());
  if (actions.size() > 1)
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, self, action_list, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(actions.size()), actions.data());
  xcb_flush(c);
  xcb_timestamp_t now = XCB_CURRENT_TIME;
  for (xcb_generic_event_t* e; now == XCB_CURRENT_TIME && (e = xcb_wait_for_event(c)) != nullptr; std::free(e))
    if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) now = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
  xcb_set_selection_owner(c, self, selection, now);

  const std::uint32_t many = types.size() > 3 ? 1 : 0;
  Send(target, enter, self, (5u << 24) | many, types.size() > 0 ? types[0] : 0, types.size() > 1 ? types[1] : 0,
       types.size() > 2 ? types[2] : 0);
  Send(target, position, self, 0, (static_cast<std::uint32_t>(x) << 16) | static_cast<std::uint32_t>(y), now, action);

  enum class Stage { Position, Drop, Done } stage = Stage::Position;
  std::chrono::steady_clock::time_point dropped{};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (stage != Stage::Done) {
    xcb_generic_event_t* e = xcb_poll_for_event(c);
    if (!e) {
      if (xcb_connection_has_error(c)) return 1;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        std::printf("no answer\n");
        return 1;
      }
      pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
      (void)::poll(&p, 1, static_cast<int>(left.count()));
      continue;
    }
    const int kind = e->response_type & 0x7f;
    if (kind == XCB_CLIENT_MESSAGE) {
      const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
      if (m->type == status && stage == Stage::Position) {
        const bool accepted = m->data.data32[1] & 1;
        std::printf("status accepted=%d action=%s\n", accepted ? 1 : 0, NameOf(m->data.data32[4]).c_str());
        std::fflush(stdout);
        if (accepted) {
          Send(target, drop, self, 0, now, 0, 0);
          dropped = std::chrono::steady_clock::now();
          stage = Stage::Drop;
        } else {
          Send(target, leave, self, 0, 0, 0, 0);
          stage = Stage::Done;
        }
      } else if (m->type == finished && stage == Stage::Drop) {
        std::printf("finished accepted=%d action=%s\n", (m->data.data32[1] & 1) ? 1 : 0,
                    NameOf(m->data.data32[2]).c_str());
        std::printf("waited %lld ms\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                  std::chrono::steady_clock::now() - dropped)
                                                                  .count()));
        stage = Stage::Done;
      }
    } else if (kind == XCB_SELECTION_REQUEST && silent) {
      std::printf("asked %s (no answer)\n",
                  NameOf(reinterpret_cast<xcb_selection_request_event_t*>(e)->target).c_str());
    } else if (kind == XCB_SELECTION_REQUEST) {
      const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
      xcb_selection_notify_event_t n{};
      n.response_type = XCB_SELECTION_NOTIFY;
      n.time = r->time;
      n.requestor = r->requestor;
      n.selection = r->selection;
      n.target = r->target;
      n.property = XCB_ATOM_NONE;
      const xcb_atom_t into = r->property != XCB_ATOM_NONE ? r->property : r->target;
      if (r->target == targets) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, into, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(types.size()), types.data());
        n.property = into;
      } else if (auto t = texts.find(r->target); t != texts.end()) {
        std::printf("asked %s\n", NameOf(r->target).c_str());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, into, r->target, 8,
                            static_cast<std::uint32_t>(t->second.size()), t->second.data());
        n.property = into;
      }
      xcb_send_event(c, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
      xcb_flush(c);
    }
    std::free(e);
  }
  std::fflush(stdout);
  // Once the server has handled every message sent (a round trip): the
  // next drag's messages come from another connection, which the server
  // may otherwise serve first.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
  return 0;
}
