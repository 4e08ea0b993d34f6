#version 330 core
// The sky: a gradient from zenith to horizon with the aura's glow, stars by night, drifting
// clouds kept off the sheltered panels, the moon with its phase, halo and aureole, the wall and
// Review's projected chart. Inputs, each an array of vec4 in the documented order:
//   uSky      12 slots: size, time, cover / looks / colours / moon / terms / shelters
//   uObjects  12 slots: flags, wall, chart, nights, hours, categories, card
//   uBars     the day bars (uObjects[0].z of them)
//   uPalette  cloud lit, cloud shade, moon lit, moon dark, clearing, shape
//
// A program may be built without the parts a frame does not show, each set to 0 before this
// source: SKY_STARS (the stars), SKY_DISC (the moon's disc), SKY_OBJECTS (the wall and Review's
// chart). A software renderer runs every branch for every pixel, taken or not.
//
// SKY_LAYER splits the sky in two for a software renderer, where every pixel costs processor
// time: 0 draws it whole; 1 draws the soft layer alone (the gradient and glow, the clouds, the
// clearing, the halo and aureole), small, into a target of its own, with in its alpha how much
// of the starlight shows through it; 2 draws at the shown size what must stay sharp over it (the
// stars, the moon's disc, the wall and chart, the grain), reading the soft layer from uSoft. The
// stars lie under the clouds and the clearing, both mixes, so the layered sky is the whole one.
//
// In software the stars may be drawn apart from the sharp layer, where only a few pixels hold one:
// SKY_LAYER 3 draws the grid's two hashes a texel a cell, once for a grid, so the stars are found
// with the very numbers each pixel of the whole program computes; SKY_LAYER 4 draws one star's
// cell (vStar: its column, row and hashes), its light to be added to the sharp layer.
#ifndef SKY_LAYER
#define SKY_LAYER 0
#endif
#ifndef SKY_STARS
#define SKY_STARS 1
#endif
#ifndef SKY_DISC
#define SKY_DISC 1
#endif
#ifndef SKY_OBJECTS
#define SKY_OBJECTS 1
#endif

uniform vec4 uSky[12];
uniform vec4 uObjects[12];
uniform vec4 uBars[90];
uniform vec4 uPalette[6];
uniform sampler2D uMoon;
uniform sampler2D uSoft;  // the soft layer, for SKY_LAYER 2
uniform vec2 uSoftScale;  // drawable pixels per pixel of the soft layer, for SKY_LAYER 1

out vec4 fragColor;
#if SKY_LAYER == 4
flat in vec4 vStar;
#endif

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

// The light of a star at `grid` (the view in cells of 300 a view height), whose cell's hashes are
// h (which also says whether the cell holds a star) and h2: a soft dot, twinkling with time.
vec3 starLight(vec2 grid, float h, float h2, float time) {
    float glow = 1.0 - smoothstep(0.12, 0.42, length(fract(grid) - 0.5));
    return vec3(0.85, 0.88, 1.0) * glow * (0.55 + 0.45 * sin(time * (1.0 + 3.0 * h2) + h * 40.0)) * 1.6;
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1, 0)), u.x),
               mix(hash12(i + vec2(0, 1)), hash12(i + vec2(1, 1)), u.x), u.y);
}

float fbm(vec2 p) {
    float v = 0.0;
    float a = 0.5;
    for (int i = 0; i < 4; ++i) {
        v += a * noise(p);
        p = mat2(0.8, -0.6, 0.6, 0.8) * p * 2.03 + vec2(17.1, 9.7);  // turned, so no grid shows
        a *= 0.5;
    }
    return v;
}

// Inside a rectangle given as (min x, min y, max x, max y) of the view, feathered: whole from
// `soft` inside the edge of the ellipse through the rectangle's corners, fading out to three
// times `soft` beyond it, in units of the view's height so the feather is as wide on every side.
// A rectangle cut out of the clouds, however soft its edge, shows its straight sides where a lit
// cloud passes it; round, the clouds only thin round the words. A flat ellipse round a single
// line of words would still leave a long straight band with a bright streak at each pointed end,
// and a large one's sides run nearly straight through the view: so the ellipse is never flatter
// than 1 : 3, and its feather grows with it, a large panel's clouds fading into it over a
// quarter of its smaller axis.
float insideBox(vec2 uv, vec4 box, float soft, float aspect) {
    if (box.z < box.x) return 0.0;
    vec2 scale = vec2(aspect, 1.0);
    vec2 centre = 0.5 * (box.xy + box.zw) * scale;
    vec2 axes = max(0.5 * (box.zw - box.xy) * scale * 1.41421356, vec2(1e-4));
    axes = max(axes, vec2(max(axes.x, axes.y) / 3.0));
    soft = max(soft, 0.25 * min(axes.x, axes.y));
    vec2 q = uv * scale - centre;
    // The distance to the ellipse, near enough: its level over the length of its gradient.
    float k1 = length(q / axes);
    float k2 = max(length(q / (axes * axes)), 1e-4);
    float d = k1 * (k1 - 1.0) / k2;
    return 1.0 - smoothstep(-soft, 3.0 * soft, d);
}

// A rectangle in sky form, (centre x ÷ width, centre y ÷ height, half width ÷ height, half
// height ÷ height), as (centre, half size) in units of the view's height.
vec4 heightUnits(vec4 r, float aspect) { return vec4(r.x * aspect, r.y, r.zw); }

// Inside a rectangle given as (centre, half size) in height units.
float insideSky(vec2 p, vec4 r, float soft) {
    vec2 d = abs(p - r.xy) - r.zw;
    return 1.0 - smoothstep(-soft, soft, max(d.x, d.y));
}

void main() {
#if SKY_LAYER == 3
    vec2 starCell = floor(gl_FragCoord.xy);
    fragColor = vec4(hash12(starCell + 71.0), hash12(starCell), 0.0, 1.0);
    return;
#endif
    vec2 res = max(uSky[0].xy, vec2(1.0));
    float time = uSky[0].z;
    float cover = clamp(uSky[0].w, 0.0, 1.0);
    float night = uSky[1].x;
    float daylight = uSky[1].y;
    float horizonWeight = uSky[1].z;
    vec3 zenith = uSky[2].rgb;
    vec3 horizon = uSky[3].rgb;
    vec3 aura = uSky[4].rgb;
    float haloGain = uSky[3].w;
    float openTerm = uSky[4].w;
    float litFraction = uSky[5].w;
    float aureole = uSky[6].x;
    float firstLight = uSky[6].y;
    float fullMonth = uSky[6].z;
    float exposure = uSky[7].x;
    float still = uSky[7].y;
    float seed = uSky[7].z;

#if SKY_LAYER == 1
    vec2 frag = gl_FragCoord.xy * uSoftScale;
#else
    vec2 frag = gl_FragCoord.xy;
#endif
    // Top-left origin, as the layout works; p is in units of the view's height.
    vec2 uv = vec2(frag.x / res.x, 1.0 - frag.y / res.y);
    float aspect = res.x / res.y;
    vec2 p = vec2(uv.x * aspect, uv.y);
    float g = clamp(uv.y, 0.0, 1.0);

    // The moon.
    vec2 mc = vec2(uSky[5].x * aspect, uSky[5].y);
    float mr = max(uSky[5].z, 1e-4);
    vec2 q = (p - mc) / mr;
    float d = length(q);
    vec3 moonLit = uPalette[2].rgb;
    vec3 moonDark = uPalette[3].rgb;

#if SKY_LAYER == 4
    // A star as the whole program draws it, through the exposure; the sharp layer holds the rest.
    vec2 starGrid = p * 300.0;
    float shown = floor(starGrid) == vStar.xy ? texture(uSoft, frag / res).a : 0.0;
    // Kept off the moon's disc, as the disc drawn over the stars keeps them.
    shown *= smoothstep(1.0 - 1.6 / (mr * res.y), 1.0, d);
    fragColor = vec4(starLight(starGrid, vStar.z, vStar.w, time) * night * night * shown * exposure, 0.0);
    return;
#endif

#if SKY_LAYER == 2
    vec4 soft = texture(uSoft, frag / res);
    vec3 col = soft.rgb;
    float starsShow = soft.a;
#else
    // Sheltered panels keep clouds and glow off.
    float shelter = 0.0;
    for (int i = 8; i < 12; ++i) shelter = max(shelter, insideBox(uv, uSky[i], 0.025, aspect));

    // Sky gradient and the aura low on the horizon.
    vec3 col = mix(zenith, horizon, smoothstep(0.05, 1.0, g) * (0.55 + 0.45 * g));
    float auraGlow = horizonWeight * smoothstep(0.35, 1.05, g);
    col += aura * auraGlow * 1.2 * (1.0 - 0.5 * shelter);

    // How much of a star shows: hidden near the moon, under a shelter, low in the sky, and by
    // the clouds and the clearing below.
    float starsShow = smoothstep(1.3, 3.0, d) * (1.0 - 0.85 * shelter) *
                      (1.0 - smoothstep(0.35, 0.95, g));

    // Clouds: a drifting field, thickest low in the sky, parting around the moon.
    vec4 shape = uPalette[5];
    vec2 drift = vec2(time * 0.012, time * 0.002);
    vec2 cp = vec2(p.x * 1.1, p.y * shape.y * 0.55) * shape.x * 1.4 + drift;
    float band = smoothstep(0.12, 0.55, g) * (1.0 - smoothstep(0.92, 1.02, g) * 0.3);
    float threshold = mix(0.72, 0.38, cover);
    float field = 0.0;
    if (band > 0.0 && still < 0.5) {
        field = fbm(cp) * 0.8 + noise(mat2(0.6, 0.8, -0.8, 0.6) * cp * 5.4 - drift * 2.0) * 0.2;
    }
    float cloud = smoothstep(threshold, threshold + 0.22, field) * band;
    float parting = smoothstep(1.15, 2.6, d);
    cloud *= mix(1.0, parting, 0.85) * (1.0 - 0.92 * shelter) * (1.0 - still);
    float lightSide = clamp(0.5 + (field - threshold) * 2.0 - (g - 0.5) * 0.4, 0.0, 1.0);
    vec3 cloudCol = mix(uPalette[1].rgb, uPalette[0].rgb, lightSide);
    float cloudAlpha = cloud * mix(max(uPalette[1].a, 0.35), uPalette[0].a, lightSide);
    col = mix(col, cloudCol, cloudAlpha);
    // The clearing tints the sky around the moon.
    float clearing = uPalette[4].a * (1.0 - parting);
    col = mix(col, uPalette[4].rgb, clearing);
    starsShow *= (1.0 - cloudAlpha) * (1.0 - clearing);

    // Halo and aureole around the moon.
    float rim = max(d - 1.0, 0.0);
    // A new moon (no first light yet) has no halo: nothing lights the sky around it.
    float halo = exp(-rim * 2.2) * (0.05 * firstLight + 0.28 * litFraction) * haloGain * (0.35 + 0.65 * night);
    halo *= (1.0 + fullMonth * 0.35) * (1.0 + openTerm * 4.0);
    col += moonLit * halo;  // under the disc too, so its soft edge blends into the glow
    col += moonLit * aureole * 0.22 * exp(-abs(d - 1.35) * 3.0);
#endif

#if SKY_LAYER == 1
    fragColor = vec4(col, starsShow);
    return;
#endif

    // Stars by night, twinkling with time, under the clouds.
#if SKY_STARS
    if (night > 0.01 && still < 0.5) {
        // A star in a few cells of a grid of 300 a view height, a soft dot whatever the drawable.
        vec2 grid = p * 300.0;
        vec2 cell = floor(grid);
        float h = hash12(cell + 71.0);
        col += step(0.9965, h) * starLight(grid, h, hash12(cell), time) * night * night * starsShow;
    }
#endif

    // The disc: the texture on a sphere, lit from the side the phase gives.
    float disc = 1.0 - smoothstep(1.0 - 1.6 / (mr * res.y), 1.0, d);
    float coverage = disc;
#if SKY_DISC
    if (disc > 0.0) {
        // Shade the soft edge as the disc just inside it, so the limb has no dark seam.
        vec2 qs = q * min(1.0, 0.97 / max(d, 1e-4));
        vec3 n = vec3(qs.x, -qs.y, sqrt(max(0.0, 1.0 - dot(qs, qs))));
        // The level of detail from the disc's size on screen: derivatives are not defined
        // inside this branch.
        float lod = max(0.0, log2(512.0 / max(2.0 * mr * res.y, 1.0)));
        float albedo = textureLod(uMoon, clamp(qs * 0.5 + 0.5, 0.0, 1.0), lod).r;
        float phi = 3.14159265 * (1.0 - clamp(litFraction, 0.0, 1.0));
        vec3 sun = normalize(vec3(sin(phi), 0.18, cos(phi)));
        float lambert = dot(n, sun);
        float lit = smoothstep(-0.06, 0.14, lambert) * step(0.0005, litFraction);
        float limb = 0.72 + 0.28 * n.z;
        // The dark side in earthshine: its face faintly seen, never a hole in the sky. A moon
        // never lit takes the light of the sky around it, its face just visible in it.
        vec3 dark = moonDark * (0.55 + 0.45 * albedo) * (0.6 + 0.4 * firstLight);
        vec3 unlit = col * (0.82 + 0.3 * albedo) + moonDark * 0.08;
        dark = mix(unlit, dark, firstLight);
        vec3 bright = moonLit * (0.62 + 0.38 * albedo) * limb;
        vec3 moon = mix(dark, bright, lit);
        // A new moon shows at 60 % of its strength, so the sky shows through it, as the moon
        // orb draws a moon never lit.
        float presence = mix(0.6 * (1.0 - uPalette[3].a * 0.25), 1.0, firstLight);
        col = mix(col, moon, disc * presence);
        // Its rim: a fine ring of the moon's light just inside the limb.
        float px = 1.0 / max(mr * res.y, 1.0);
        float ring = disc * smoothstep(1.0 - 2.5 * px, 1.0 - 0.8 * px, d);
        col += moonLit * ring * 0.16 * (0.65 + 0.35 * night) * (1.0 - firstLight);
    }
#endif

#if SKY_OBJECTS
    // The wall resolves as a faint darker plane.
    float wallResolve = uObjects[2].x;
    if (wallResolve > 0.0) {
        float w = insideSky(p, heightUnits(uObjects[1], aspect), 0.004);
        col = mix(col, col * 0.55 + vec3(0.02), w * wallResolve * 0.6);
    }

    // Review's chart projected into the sky while the moon is pulled back. Page one (the strip
    // of nights and the day bars) slides left by the pan times the pane's width, page two (the
    // hour ring and the category ring) comes in from the right.
    float pull = uObjects[0].y;
    int barCount = int(uObjects[0].z);
    if (pull > 0.0 && barCount > 0) {
        vec4 plot = heightUnits(uObjects[3], aspect);
        vec3 ink = vec3(1.0, 0.97, 0.94);
        vec3 leftInk = vec3(0.302, 0.851, 0.8);
        vec3 continuedInk = vec3(0.859, 0.627, 0.239);
        vec3 cyanInk = vec3(0.549, 0.929, 1.0);
        // The chart's card: a rounded panel a shade darker than the sky, with a fine light edge,
        // so it reads as a card laid over the clouds rather than a seam cut through them.
        vec4 cardBox = heightUnits(uObjects[11], aspect);
        float cardPx = 1.0 / res.y;
        vec2 cardQ = abs(p - cardBox.xy) - cardBox.zw + 0.018;
        float cardD = length(max(cardQ, 0.0)) + min(max(cardQ.x, cardQ.y), 0.0) - 0.018;
        float card = 1.0 - smoothstep(-cardPx, cardPx, cardD);
        float cardEdge = 1.0 - smoothstep(0.5 * cardPx, 1.5 * cardPx, abs(cardD));
        col = mix(col, col * 0.72, card * pull * 0.4);
        col = mix(col, ink, cardEdge * pull * 0.22);
        float pan = clamp(uObjects[4].x, 0.0, 1.0);
        float paneWidth = uObjects[4].y;
        vec2 one = p + vec2(pan * paneWidth, 0.0);
        vec2 two = p - vec2((1.0 - pan) * paneWidth, 0.0);
        float left = plot.x - plot.z;
        float width = max(2.0 * plot.z, 1e-4);
        float fx = (one.x - left) / width;
        // The strip of the last 30 nights along the top of the plot: recorded ones faint, lit
        // ones bright.
        float stripY = plot.y - plot.w;
        float dotR = max(0.0035, 0.18 * width / 30.0);
        if (pan < 1.0 && fx >= 0.0 && fx <= 1.0 && abs(one.y - stripY) < dotR * 1.5) {
            float slot = min(floor(fx * 30.0), 29.0);
            vec2 centre = vec2(left + (slot + 0.5) * width / 30.0, stripY);
            float on = 1.0 - smoothstep(dotR * 0.75, dotR, length(one - centre));
            int bit = int(slot);
            float counted = bit < 15 ? mod(floor(uObjects[5].x / exp2(float(bit))), 2.0)
                                     : mod(floor(uObjects[5].y / exp2(float(bit - 15))), 2.0);
            float marked = bit < 15 ? mod(floor(uObjects[5].z / exp2(float(bit))), 2.0)
                                    : mod(floor(uObjects[5].w / exp2(float(bit - 15))), 2.0);
            col = mix(col, ink, on * pull * (0.18 + 0.25 * counted + 0.45 * marked));
        }
        // The day bars between the chart's top and its base: the Leaves at the foot of each bar,
        // the Continues above them, the rest of the day's notices in plain light.
        float top = uObjects[10].z;
        float base = uObjects[10].w;
        if (pan < 1.0 && fx >= 0.0 && fx <= 1.0 && one.y >= top && one.y <= base && base > top) {
            float bx = fx * float(barCount);
            int i = clamp(int(floor(bx)), 0, 89);
            float ceiling = max(uObjects[4].z, 1.0);
            float height = clamp(uBars[i].x / ceiling, 0.0, 1.0);
            float leftTop = clamp(uBars[i].y / ceiling, 0.0, height);
            float continuedTop = clamp((uBars[i].y + uBars[i].z) / ceiling, 0.0, height);
            float y = (base - one.y) / (base - top);
            float inBar = smoothstep(0.16, 0.22, fract(bx)) * (1.0 - smoothstep(0.78, 0.84, fract(bx)));
            float bar = inBar * step(y, height) * step(0.001, height);
            float glow = 0.35 + 0.35 * y / max(height, 1e-3);
            vec3 barInk = y <= leftTop ? mix(ink, leftInk, 0.7)
                        : (y <= continuedTop ? mix(ink, continuedInk, 0.7) : ink);
            col = mix(col, barInk, bar * pull * glow);
        }

        // Page two: the band between the strip row and the page dots.
        float bandX = left;
        float bandY = plot.y - plot.w;
        float bandW = width;
        float bandH = max(2.0 * plot.w, 1e-4);
        vec2 hourCentre = vec2(bandX + 0.215 * bandW, bandY + 0.08 * bandH);
        float outerR = 0.316 * bandH;
        float innerR = 0.16 * bandH;
        vec2 d = two - hourCentre;
        float dist = length(d);
        if (pan > 0.0 && dist < outerR * 1.02) {
            // Twelve two-hour wedges clockwise from midnight at the top, each reaching out as far
            // as its share of the busiest bin, over a faint track.
            float angle = atan(d.x, -d.y);
            if (angle < 0.0) angle += 6.28318531;
            float wedge = angle / 0.52359878;
            int bin = clamp(int(floor(wedge)), 0, 11);
            float value = uObjects[6 + bin / 4][bin % 4] / max(uObjects[4].w, 1.0);
            float reach = innerR + (outerR - innerR) * clamp(value, 0.0, 1.0);
            float gap = smoothstep(0.04, 0.1, fract(wedge)) * (1.0 - smoothstep(0.9, 0.96, fract(wedge)));
            float ring = step(innerR, dist) * (1.0 - smoothstep(outerR - 0.002, outerR, dist));
            float filled = step(innerR, dist) * step(dist, reach) * gap * step(0.001, value);
            float shade = 0.3 + 0.45 * (dist - innerR) / max(outerR - innerR, 1e-4);
            col = mix(col, ink, pull * (ring * 0.05 + filled * shade));
        }
        vec2 categoryCentre = vec2(bandX + 0.58 * bandW, hourCentre.y);
        float categoryR = 0.104 * bandH;
        vec2 c = two - categoryCentre;
        float cdist = length(c);
        int categoryCount = int(uObjects[10].y);
        if (pan > 0.0 && categoryCount > 0 && cdist < categoryR * 1.02 && cdist > categoryR * 0.6) {
            // The top categories as arcs of one ring, clockwise from the top, by their share.
            float angle = atan(c.x, -c.y);
            if (angle < 0.0) angle += 6.28318531;
            float share = angle / 6.28318531;
            float start = 0.0;
            vec3 arcInk = ink;
            float alpha = 0.0;
            for (int k = 0; k < 5; ++k) {
                if (k >= categoryCount) break;
                float v = k < 4 ? uObjects[9][k] : uObjects[10].x;
                if (share >= start && share < start + v) {
                    int m = k - 3 * (k / 3);
                    arcInk = m == 0 ? cyanInk : (m == 1 ? leftInk : continuedInk);
                    float edge = min(share - start, start + v - share) * 6.28318531 * cdist;
                    alpha = (k > 2 ? 0.6 : 0.9) * smoothstep(0.0, 0.002, edge);
                }
                start += v;
            }
            float band = smoothstep(categoryR * 0.6, categoryR * 0.62, cdist) *
                         (1.0 - smoothstep(categoryR - 0.002, categoryR, cdist));
            col = mix(col, arcInk, pull * band * alpha);
        }
    }

#endif

    col *= exposure;
    // A little grain against banding, moving with the seed.
#if SKY_LAYER == 2
    // Drawn in software (the still image is never drawn in layers): a pattern of a dot product
    // and two fractions a pixel in place of the hash, as fine and as even.
    col += (fract(52.9829189 * fract(dot(gl_FragCoord.xy + seed, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
    fragColor = vec4(clamp(col, 0.0, 1.0), 1.0);
    return;
#endif
    col += (hash12(gl_FragCoord.xy + seed) - 0.5) / 255.0;
    col = clamp(col, 0.0, 1.0);
    if (still > 0.5) {
        // The still moon image: only the moon, on a clear ground.
        fragColor = vec4(col * coverage, coverage);
    } else {
        fragColor = vec4(col, 1.0);
    }
}
