#version 330 core
#ifdef SKY_STAR_QUADS
// The stars drawn one by one over the sharp layer in software: six vertices a star, the two
// triangles of its cell's square (in units of the grid of 300 cells a view height), with a pixel to
// spare round it. aStar holds the cell (column, row from the top) and its two hashes.
uniform vec4 uSky[12];
in vec4 aStar;
flat out vec4 vStar;

void main() {
    vec2 res = max(uSky[0].xy, vec2(1.0));
    int corner = gl_VertexID % 6;
    // (0, 0) (1, 0) (0, 1), then (0, 1) (1, 0) (1, 1)
    vec2 at = vec2(corner == 1 || corner == 4 || corner == 5 ? 1.0 : 0.0,
                   corner == 2 || corner == 3 || corner == 5 ? 1.0 : 0.0);
    float side = res.y / 300.0;
    vec2 pixel = vec2((aStar.x + at.x) * side + (2.0 * at.x - 1.0),
                      res.y - (aStar.y + at.y) * side - (2.0 * at.y - 1.0));
    gl_Position = vec4(pixel / res * 2.0 - 1.0, 0.0, 1.0);
    vStar = aStar;
}
#else
// One triangle that covers the whole target, from the vertex numbers 0 to 2 alone.
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
#endif
