// The GPU copies of meshes and textures: uploaded when first drawn or changed, freed once their
// object is gone.
// epoxy must come before anything else that could pull in GL declarations.
#include <epoxy/gl.h>

#include "engine/render/gl/GpuCache.h"

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <utility>
#include <vector>

namespace ks::gl {

void GpuCache::Init() {
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GpuCache::Destroy() {
    for (auto& [_, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
    meshes_.clear();
    textures_.clear();
    glDeleteTextures(1, &whiteTex_);
}

GpuMesh* GpuCache::Upload(const std::shared_ptr<Mesh>& m) {
    if (!m || m->indices.empty()) return nullptr;
    GpuMesh& g = meshes_[m.get()];
    // A dead mesh whose address was reused must not lend its buffers to the new one.
    if (g.vao && g.owner.lock() != m) g.version = 0;
    g.owner = m;
    if (g.vao && g.version == m->version()) return &g;
    if (!m->IsValid()) return nullptr;
    if (!g.vao) {
        g.serial = nextSerial_++;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    const std::size_t n = m->vertices.size();
    std::vector<float> data;
    data.reserve(n * 12);
    g.coloured = false;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = m->vertices[i];
        const glm::vec3 nn = i < m->normals.size() ? m->normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 t = i < m->uv.size() ? m->uv[i] : glm::vec2(0.0f);
        const glm::vec4 c = i < m->colors.size() ? m->colors[i] : glm::vec4(1.0f);
        g.coloured = g.coloured || c != glm::vec4(1.0f);
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, c.r, c.g, c.b, c.a});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const std::pair<int, int> attribs[] = {{3, 0}, {3, 3}, {2, 6}, {4, 8}};
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attribs[i].first, GL_FLOAT, GL_FALSE, stride,
                              (void*)(std::size_t(attribs[i].second) * sizeof(float)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * sizeof(std::uint32_t)),
                 m->indices.data(), GL_STATIC_DRAW);
    // The per-instance matrices come from the shared instance buffer, pointed at per batch.
    for (GLuint i = 4; i < 11; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    g.indexCount = GLsizei(m->indices.size());
    g.version = m->version();
    return &g;
}

GLuint GpuCache::Bind(const std::shared_ptr<Texture>& t) {
    if (!t) return whiteTex_;
    GpuTexture& g = textures_[t.get()];
    if (g.id && g.owner.lock() != t) g.version = 0;
    g.owner = t;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // A texture whose pixels were freed after upload keeps its GPU copy until it is repainted;
    // without a copy here yet, its owner makes the pixels again.
    const bool stale = g.version != t->version();
    if (stale && !g.version) t->RestorePixels();
    if (stale && (t->hasPixels() || !g.version)) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A coverage mask is a quarter of the memory as one red channel, read by every shader as
        // white with that alpha, exactly as the RGBA form it replaces.
        const bool alpha8 = t->format() == Texture::Format::Alpha8;
        glTexImage2D(GL_TEXTURE_2D, 0, alpha8 ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0,
                     alpha8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
        const GLint mask[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        const GLint plain[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, alpha8 ? mask : plain);
        const bool linear = t->filter == Texture::Filter::Linear;
        if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t->mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                   : (linear ? GL_LINEAR : GL_NEAREST));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = t->version();
        if (t->releaseAfterUpload) t->ReleasePixels();
    }
    return g.id;
}

void GpuCache::SweepDead() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ks::gl
