/*
 * Asks the X server for a window's direct children over a temporary connection and returns their
 * IDs.
 */
#include "lv2/x11_children.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace orvane::lv2 {

std::vector<uint32_t> ChildWindows(uint32_t window) {
  std::vector<uint32_t> children;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) == 0) {
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (reply != nullptr) {
      const xcb_window_t* list = xcb_query_tree_children(reply);
      // The list lies inside the reply, so it is copied out before the reply is freed.
      children.assign(list, list + xcb_query_tree_children_length(reply));
      std::free(reply);
    }
  }
  // A connection that failed must be released as well.
  xcb_disconnect(connection);
  return children;
}

}  // namespace orvane::lv2
