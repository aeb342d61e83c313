# drapix_model: the scene, its meshes, cloths and textures, and the cloth simulation; it
# runs without a GL context. drapix_gl: their OpenGL drawing (the *Gl.cpp sources).
# The sources are named one by one: cloth/ also holds the triangulation's own library.
set(DRAPIX_MODEL_SOURCES scene/Object3d.cpp scene/SceneGraph.cpp scene/BodyParts.cpp scene/Texture.cpp
    cloth/Mesh3d.cpp cloth/MeshPlace.cpp cloth/ClothOps.cpp cloth/CollisionGrid.cpp cloth/ClothSolver.cpp
    cloth/ClothCollide.cpp cloth/PieceConverter.cpp cloth/DrapeThread.cpp scene/DrapeFile.cpp scene/VrmlReader.cpp scene/VrmlWriter.cpp)
list(TRANSFORM DRAPIX_MODEL_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_library(drapix_model STATIC ${DRAPIX_MODEL_SOURCES})
target_include_directories(drapix_model PUBLIC ${VELMORA_ROOT})
# The conversion of pieces triangulates them with the constrained Delaunay library.
target_link_libraries(drapix_model PUBLIC datrix platform_core drapix_delaunay)
set_target_properties(drapix_model PROPERTIES POSITION_INDEPENDENT_CODE ON)

set(DRAPIX_GL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene/SceneGraphGl.cpp ${CMAKE_CURRENT_LIST_DIR}/cloth/MeshGl.cpp)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_library(DRAPIX_GLU_LIBRARY GLU REQUIRED)
add_library(drapix_gl STATIC ${DRAPIX_GL_SOURCES})
target_include_directories(drapix_gl PUBLIC ${VELMORA_ROOT})
target_link_libraries(drapix_gl PUBLIC drapix_model OpenGL::OpenGL ${DRAPIX_GLU_LIBRARY})
set_target_properties(drapix_gl PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The generated test body and documents, shared by the tests and the benchmarks.
add_library(drapix_testing STATIC ${CMAKE_CURRENT_LIST_DIR}/testing/TestBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/testing/DrapeDocuments.cpp)
target_include_directories(drapix_testing PUBLIC ${VELMORA_ROOT})
target_link_libraries(drapix_testing PUBLIC drapix_model)

if(VELMORA_BUILD_TESTS)
  set(DRAPIX_TEST_SOURCES MeshModelTest.cpp TextureTest.cpp PlacementTest.cpp CollisionGridTest.cpp ClothSolverTest.cpp
      ClothOpsTest.cpp SceneRenderTest.cpp PieceConverterTest.cpp SampleBodyTest.cpp)
  list(TRANSFORM DRAPIX_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/tests/)
  velmora_test(drapix SOURCES ${DRAPIX_TEST_SOURCES} LIBS drapix_gl drapix_testing platform_glcontext platform_core)
endif()
