# The maker's hosts and the update channel's key are build settings, compiled into one small file.
# The defaults lie under the reserved .example domain, so that nothing reaches a real host before
# the maker's own are set; the empty key makes every update check fail closed.
set(KRD_SHOP_HOST "shop.tolvak.example" CACHE STRING "Host of the maker's shop: REST backend, account page, update manifest")
set(KRD_SITE_HOST "www.tolvak.example" CACHE STRING "Host of the maker's product site: website button, update installers")
set(KRD_UPDATE_PUBLIC_KEY "" CACHE STRING "Ed25519 public key of the update channel, 64 lower-case hex digits")

set(KRD_BUILD_SETTINGS_SOURCE ${CMAKE_BINARY_DIR}/generated/BuildSettings.cpp)
configure_file(${CMAKE_SOURCE_DIR}/services/catalogue/BuildSettings.cpp.in ${KRD_BUILD_SETTINGS_SOURCE} @ONLY)
