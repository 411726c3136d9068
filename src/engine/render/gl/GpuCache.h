// The GPU copies of the meshes and textures the renderer has drawn, keyed by the object they copy.
// A copy follows its object's version and is freed at the end of the frame its object died in.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace ks {
class Mesh;
class Texture;
}  // namespace ks

namespace ks::gl {

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::uint64_t version = 0;
    GLsizei indexCount = 0;
    bool coloured = false;     // some vertex colour is not white: the program multiplies by them
    std::uint64_t serial = 0;  // the order of first upload: a sort key that does not depend on addresses
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    GLuint id = 0;
    std::uint64_t version = 0;
};

class GpuCache {
  public:
    void Init();  // makes the white texture that stands in for a missing one
    void Destroy();

    // The mesh's buffers, uploaded again if it changed; null for a mesh that cannot be drawn.
    GpuMesh* Upload(const std::shared_ptr<Mesh>& m);
    // Binds the texture (uploading it if it changed) to GL_TEXTURE_2D and returns its name; no
    // texture binds white.
    GLuint Bind(const std::shared_ptr<Texture>& t);
    // Frees the copies whose object nobody holds any more.
    void SweepDead();

    GLuint whiteTexture() const { return whiteTex_; }

  private:
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    GLuint whiteTex_ = 0;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace ks::gl
