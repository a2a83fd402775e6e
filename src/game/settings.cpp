/*
 * Turns TOML text into checked settings and builds share links from them. loadSettings refuses
 * unknown keys, then walks one table that pairs each address key with its field and required form,
 * and the small URL helpers judge that form. Values gather in a local Settings, so the caller's
 * object changes only once every check has passed. shareAddress later appends its own query to the
 * loaded share endpoint, which is why the endpoint is checked for having none.
 */
#include "game/settings.h"

#include <iterator>
#include <vector>

#include <toml++/toml.h>

#include "platform/toml_guard.h"

namespace vk {

namespace {

// https://host[/path][?query], with a host of letters, digits, dots and dashes.
bool splitHttps(const std::string& url, std::string& path, std::string& query) {
  const std::string scheme = "https://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  size_t hostEnd = url.find_first_of("/?#", scheme.size());
  std::string host = url.substr(scheme.size(), hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme.size());
  if (host.empty()) return false;
  // A ':' or '@' fails here too, so an address with a port or a user name is refused.
  for (char c : host)
    if (!(isalnum((unsigned char)c) || c == '.' || c == '-')) return false;
  if (host.front() == '.' || host.front() == '-' || host.back() == '.') return false;
  // This pass covers the whole address, path and query included: spaces, control characters,
  // quotes, backslashes and bytes outside ASCII are refused for every form.
  for (char c : url)
    if ((unsigned char)c <= ' ' || c == '"' || c == '\\' || (unsigned char)c >= 0x7F) return false;
  std::string rest = hostEnd == std::string::npos ? "" : url.substr(hostEnd);
  size_t q = rest.find('?');
  // With no '?', q is npos and substr takes all of rest. A fragment is not split off, so "/p#f"
  // stays in path and fails an exact path comparison.
  path = rest.substr(0, q);
  query = q == std::string::npos ? "" : rest.substr(q + 1);
  return true;
}

bool hasQueryKey(const std::string& query, const std::string& key, bool nonEmpty = true) {
  size_t pos = 0;
  while (pos <= query.size()) {
    size_t amp = query.find('&', pos);
    std::string part = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    // The match is anchored at the start of the part and includes the '=', so "gid=x" does not
    // count as "id". A bare "id=" is exactly key size plus one long and fails when nonEmpty is
    // set.
    if (part.compare(0, key.size() + 1, key + "=") == 0 && (!nonEmpty || part.size() > key.size() + 1))
      return true;
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
  return false;
}

// A query of key=value pairs whose values are percent-encoded already, with
// no fragment: what the game hands the URL opener is what the setting says.
bool encodedQuery(const std::string& url) {
  if (url.find('#') != std::string::npos) return false;
  size_t q = url.find('?');
  if (q == std::string::npos) return true;
  std::string query = url.substr(q + 1);
  size_t pos = 0;
  // The <= lets an empty last part be examined: for "a=1&" pos becomes 4, equal to the size, and
  // the empty part is refused below for having no '='.
  while (pos <= query.size()) {
    size_t amp = query.find('&', pos);
    std::string part = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    size_t eq = part.find('=');
    if (eq == 0 || eq == std::string::npos) return false;
    for (size_t i = 0; i < part.size(); ++i) {
      unsigned char c = part[i];
      // Only the first '=' is let through as the separator; a second one in the value must be
      // written %3D.
      if (i == eq) continue;
      if (c == '%') {
        // Both hex digits must lie inside this part: in "a=%2" the '%' is at 2, and 2 + 2 reaches
        // the size 4, so it is refused.
        if (i + 2 >= part.size() || !isxdigit((unsigned char)part[i + 1]) || !isxdigit((unsigned char)part[i + 2]))
          return false;
        i += 2;
        continue;
      }
      if (!(isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '+')) return false;
    }
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
  return true;
}

enum class Form { Any, StorePage, SharePage, StorePageIn };

// The member pointer lets one loop check and store every address, so a new one needs just a field
// and a row.
struct Key {
  const char* name;
  std::string Settings::*field;
  Form form;
};

}  // namespace

std::string loadSettings(std::string_view text, Settings& out) {
  toml::table parsed;
  if (std::string err = eng::parseToml(text, "settings", "settings.toml", parsed); !err.empty()) return err;
  const toml::table& t = parsed;
  static const Key keys[] = {
      {"store_page", &Settings::storePage, Form::StorePage},
      {"share.endpoint", &Settings::shareEndpoint, Form::SharePage},
      {"share.link_a", &Settings::shareLinkA, Form::Any},
      {"share.link_b", &Settings::shareLinkB, Form::Any},
      {"share.link_c", &Settings::shareLinkC, Form::Any},
      {"share.link_d", &Settings::shareLinkD, Form::Any},
      {"share.developer_profile", &Settings::developerProfile, Form::Any},
      {"promo.sundalop_1", &Settings::sundalop1, Form::StorePage},
      {"promo.sundalop_2", &Settings::sundalop2, Form::StorePage},
      {"promo.sundalop_3", &Settings::sundalop3, Form::StorePage},
      {"promo.sundalop_4", &Settings::sundalop4, Form::StorePage},
      {"promo.pirokesta", &Settings::pirokesta, Form::StorePage},
      {"promo.lumbravi", &Settings::lumbravi, Form::StorePage},
      {"promo.tokanesh", &Settings::tokanesh, Form::StorePage},
      {"promo.velkaro_2", &Settings::velkaro2, Form::StorePageIn},
      {"promo.dravuleno", &Settings::dravuleno, Form::StorePage},
      {"promo.promo_1", &Settings::promo1, Form::StorePage},
      {"promo.promo_2", &Settings::promo2, Form::StorePage},
      {"promo.promo_3", &Settings::promo3, Form::StorePage},
  };
  // The first two are required and the last is optional.
  static const char* const adsKeys[] = {"ads.banner_unit", "ads.interstitial_unit", "ads.connection"};
  // Every key is a setting: a misspelt one would read as missing, or as its default.
  std::vector<std::string_view> known(std::begin(adsKeys), std::end(adsKeys));
  for (const Key& k : keys) known.push_back(k.name);
  const std::string stray = eng::unknownPath(t, known);
  if (!stray.empty()) return "settings.toml: " + stray + " is not a setting";
  Settings s;
  for (const Key& k : keys) {
    // at_path follows the dots, so "share.endpoint" is key endpoint in table share.
    auto v = t.at_path(k.name).value<std::string>();
    if (!v) return std::string("settings: ") + k.name + " is missing or not a string";
    std::string path, query;
    if (!splitHttps(*v, path, query))
      return std::string("settings: ") + k.name + " must be an https address with a host";
    bool ok = true;
    switch (k.form) {
      case Form::Any: break;
      // A query is refused because shareAddress adds "?u=" itself.
      case Form::SharePage: ok = path == "/sharer/sharer.php" && query.empty(); break;
      case Form::StorePage: ok = path == "/store/apps/details" && hasQueryKey(query, "id") && encodedQuery(*v); break;
      case Form::StorePageIn:
        ok = path == "/store/apps/details" && hasQueryKey(query, "id") && query.find("hl=in") != std::string::npos &&
             encodedQuery(*v);
        break;
    }
    if (!ok) {
      const char* want = k.form == Form::SharePage ? "a share page /sharer/sharer.php without a query"
                         : k.form == Form::StorePageIn ? "a store page /store/apps/details?id=...&hl=in (values percent-encoded)"
                                                       : "a store page /store/apps/details?id=... (values percent-encoded)";
      return std::string("settings: ") + k.name + " must be " + want;
    }
    s.*k.field = *v;
  }
  for (const char* k : {adsKeys[0], adsKeys[1]}) {
    auto v = t.at_path(k).value<std::string>();
    // The limit is inclusive: 200 bytes pass, 201 do not.
    if (!v || v->empty() || v->size() > 200) return std::string("settings: ") + k + " must be a non-empty string";
    (std::string(k) == "ads.banner_unit" ? s.bannerUnit : s.interstitialUnit) = *v;
  }
  // Without this key, connection keeps its default from Settings.
  if (auto c = t.at_path("ads.connection").value<std::string>()) {
    if (*c != "auto" && *c != "on" && *c != "off") return "settings: ads.connection must be auto, on or off";
    s.connection = *c;
  }
  out = std::move(s);
  return "";
}

std::string shareAddress(const Settings& s, const std::string& link, bool withQuote) {
  // The link is a query value: encoded whole, so nothing in it ('&', '#',
  // '=') can add a parameter or a fragment of its own.
  std::string u;
  static const char* hex = "0123456789ABCDEF";
  // The bytes are taken unsigned so that c >> 4 stays within 0 to 15 as an index into hex, even
  // for UTF-8 bytes above 0x7F.
  for (unsigned char c : link) {
    if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      u += (char)c;
    } else {
      // '&' is 0x26, giving digits 2 and 6, so it is written "%26".
      u += '%';
      u += hex[c >> 4];
      u += hex[c & 15];
    }
  }
  if (!withQuote) return s.shareEndpoint + "?u=" + u;
  // The quote is already encoded, with '+' for spaces and %21 for '!', so it must not go through
  // the loop above.
  return s.shareEndpoint + "?u=" + u +
         "&quote=Mainkan+dan+buktikan+seberapa+pintar+dirimu+dalam+menjawab%21";
}

}  // namespace vk
