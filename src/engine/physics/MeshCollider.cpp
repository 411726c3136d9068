/*
 * Holds a triangle mesh and builds Bullet's triangle shape with its search tree, starting the
 * scale-1 version on a worker as soon as the mesh is set. SetMesh filters out triangles with bad
 * indices, marks the collider changed and launches the worker. BuildShape hands over that result,
 * or builds on the calling thread for another scale. The worker reads the member arrays in place,
 * so Settle waits for it before they are replaced.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ks {

MeshCollider::MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    SetMesh(std::move(vertices), std::move(indices));
}

// Leaves the world first, while the mesh data still exists, then waits so that the worker is done
// before the arrays go.
MeshCollider::~MeshCollider() {
    Withdraw();
    Settle();
}

void MeshCollider::Settle() {
    if (unscaled_.valid()) unscaled_.wait();
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    Settle();  // the worker reads the arrays being replaced
    unscaled_ = {};
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    triangles_.clear();
    dropped_ = 0;
    const std::size_t n = vertices_.size();
    // With 8 indices this is 8 / 3 * 3 = 6, so the last two are ignored.
    const std::size_t whole = indices_.size() / 3 * 3;  // a stray index or two after the last triangle
    for (std::size_t i = 0; i < whole; i += 3)
        dropped_ += indices_[i] >= n || indices_[i + 1] >= n || indices_[i + 2] >= n;
    if (dropped_) {
        for (std::size_t i = 0; i < whole; i += 3)
            if (indices_[i] < n && indices_[i + 1] < n && indices_[i + 2] < n)
                triangles_.insert(triangles_.end(), {indices_[i], indices_[i + 1], indices_[i + 2]});
    }
    Changed();
    // Starts a worker only when a usable triangle is left: 9 indices with 3 dropped give 3 > 3,
    // which fails.
    if (indices_.size() / 3 > dropped_) {
        array_ = Arrays(glm::vec3(1.0f));
        unscaled_ =
            std::async(std::launch::async, [array = array_.get()]() -> std::unique_ptr<btCollisionShape> {
                return std::make_unique<btBvhTriangleMeshShape>(array, true);
            });
    }
}

std::unique_ptr<btTriangleIndexVertexArray> MeshCollider::Arrays(const glm::vec3& scale) {
    // Bullet steps through the vertices as plain floats, which works only if vec3 has no padding.
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
    const float* points = &vertices_.data()->x;
    if (scale != glm::vec3(1.0f)) {
        scaled_.clear();
        scaled_.reserve(vertices_.size() * 3);
        for (const glm::vec3& v : vertices_) {
            const glm::vec3 p = v * scale;
            scaled_.insert(scaled_.end(), {p.x, p.y, p.z});
        }
        points = scaled_.data();
    }
    const std::vector<std::uint32_t>& triangles = dropped_ ? triangles_ : indices_;
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(triangles.size() / 3);  // whole triangles only
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles.data());
    mesh.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    mesh.m_numVertices = static_cast<int>(vertices_.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(points);
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;  // every index is below the vertex count, an int
    mesh.m_vertexType = PHY_FLOAT;
    auto array = std::make_unique<btTriangleIndexVertexArray>();
    array->addIndexedMesh(mesh, PHY_INTEGER);
    return array;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& scale) {
    if (dropped_)
        Log::Error("Mesh collider on '{}': {} triangles index past its vertices.", gameObject().path(),
                   dropped_);
    // An empty mesh (0 <= 0) ends here too, without an error.
    if (indices_.size() / 3 <= dropped_) {
        Settle();
        array_.reset();
        return nullptr;
    }
    // The world takes the old shape out of play before asking for a new one, so the arrays it
    // pointed into may be rewritten.
    if (unscaled_.valid() && scale == glm::vec3(1.0f)) return unscaled_.get();
    // Reached for another scale, or when the worker's tree was already handed out, since get()
    // leaves the future invalid. A later rebuild at scale 1 therefore happens here, on the calling
    // thread.
    Settle();
    unscaled_ = {};
    array_ = Arrays(scale);
    return std::make_unique<btBvhTriangleMeshShape>(array_.get(), true);
}

}  // namespace ks
