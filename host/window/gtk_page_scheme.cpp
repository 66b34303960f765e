/*
 * Serves the program's page files to the web views through a custom URI scheme. registerPageScheme
 * gives WebKit a callback and the page lookup. For each request, servePage checks the address,
 * unescapes its path, looks the file up, unpacks its Brotli body, and answers with a status.
 * respond wraps the body in a memory stream as a WebKit response with that status and content
 * type.
 */
#include "host/window/gtk_page_scheme.h"

#include <memory>
#include <string>
#include <string_view>

namespace varnel::shell {
namespace {

// The body moves into a heap string that the GBytes owns, so the text lives until WebKit drops the
// bytes, whenever that is.
void respond(WebKitURISchemeRequest* request, int status, std::string_view contentType, std::string body) {
  const auto size = static_cast<gint64>(body.size());
  auto owned = std::make_unique<std::string>(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { std::unique_ptr<std::string>(static_cast<std::string*>(data)); },
      owned.get());
  // Released only after the GBytes holds it: from here the bytes' free function deletes the
  // string, and releasing earlier would leak it if creation failed.
  owned.release();
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, std::string(contentType).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These unrefs drop only the references this function created.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void servePage(WebKitURISchemeRequest* request, gpointer data) {
  const auto& pages = *static_cast<const bridge::PageLookup*>(data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri.starts_with(pageOrigin)) return respond(request, 404, "text/plain; charset=utf-8", "Not found");

  // Percent escapes are decoded, so "/a%20b.html" looks up "/a b.html"; a null result gives the
  // same 404 as an unknown file.
  std::unique_ptr<char, decltype(&g_free)> path(g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr),
                                                &g_free);
  const auto file = path ? pages(path.get()) : std::nullopt;
  if (!file) return respond(request, 404, "text/plain; charset=utf-8", "Not found");
  auto original = bridge::decompressBrotli(file->brotli);
  // A file that fails to unpack is a server error, not a missing page.
  if (!original) return respond(request, 500, "text/plain; charset=utf-8", "The page file is damaged");
  respond(request, 200, file->contentType, std::move(*original));
}

}  // namespace

void registerPageScheme(WebKitWebContext* context, const bridge::PageLookup& pages) {
  // The lookup is passed as callback data with no destroy function, so its owner must keep it
  // alive; servePage only reads it.
  webkit_web_context_register_uri_scheme(context, pageScheme, &servePage,
                                         const_cast<bridge::PageLookup*>(&pages), nullptr);
  // A secure context, as the pages get in a browser on 127.0.0.1: some web APIs exist only there.
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), pageScheme);
}

}  // namespace varnel::shell
