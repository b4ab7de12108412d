# Packs fixture/ with the real packer and links it into the asset tests. Included from the top
# level after every folder has been read, when the test program exists.
if(TARGET unit_framework_assets)
    add_library(asset_fixture_pages STATIC)
    velum_pack_pages(asset_fixture_pages ${CMAKE_CURRENT_LIST_DIR}/fixture NAME fixture_pages)
    target_link_libraries(asset_fixture_pages PUBLIC velum_core)
    target_include_directories(asset_fixture_pages PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/fixture_pages)
    target_link_libraries(unit_framework_assets PRIVATE asset_fixture_pages)
endif()

# The packer's perfect-hash layout, tested on key sets larger than the fixture's.
if(TARGET unit_framework_assets)
    target_sources(unit_framework_assets PRIVATE ${PROJECT_SOURCE_DIR}/tools/pack_pages/layout.cpp)
    target_include_directories(unit_framework_assets PRIVATE ${PROJECT_SOURCE_DIR}/tools)
endif()

# The program's page set, for the tests that hold the packer and the provider to public/.
if(TARGET unit_framework_assets AND TARGET mirvex_page_set)
    target_link_libraries(unit_framework_assets PRIVATE mirvex_page_set)
endif()
