// Writes static/logo-animation.json: our logo, a bell that draws itself, rings and sends
// out a ripple, as a Lottie animation (300 by 300, 30 frames a second, 3 s loop).
// Run with `node scripts/make-logo-animation.mjs` after changing it.
import { writeFileSync } from 'node:fs';

const frames = 90;
const purple = [0.427, 0.31, 1, 1]; // #6d4fff

const still = (k) => ({ a: 0, k });
const ease = { i: { x: [0.65], y: [1] }, o: { x: [0.35], y: [0] } };
const easeXYZ = {
  i: { x: [0.65, 0.65, 0.65], y: [1, 1, 1] },
  o: { x: [0.35, 0.35, 0.35], y: [0, 0, 0] },
};
const keyed = (keys, easing = ease) => ({
  a: 1,
  k: keys.map(([t, s], index) => (index < keys.length - 1 ? { t, s, ...easing } : { t, s })),
});

// Cubic path from vertices with in/out tangents relative to each vertex.
const path = (vertices, inTangents, outTangents, closed) => ({
  ty: 'sh',
  ks: still({ v: vertices, i: inTangents, o: outTangents, c: closed }),
});
const straight = (vertices) =>
  path(
    vertices,
    vertices.map(() => [0, 0]),
    vertices.map(() => [0, 0]),
    false,
  );
const stroke = (width) => ({
  ty: 'st',
  c: still(purple),
  o: still(100),
  w: still(width),
  lc: 2,
  lj: 2,
});
const groupTransform = {
  ty: 'tr',
  p: still([0, 0]),
  a: still([0, 0]),
  s: still([100, 100]),
  r: still(0),
  o: still(100),
  sk: still(0),
  sa: still(0),
};
const layer = (index, name, transform, shapes) => ({
  ddd: 0,
  ind: index,
  ty: 4,
  nm: name,
  sr: 1,
  ks: transform,
  ao: 0,
  shapes,
  ip: 0,
  op: frames,
  st: 0,
  bm: 0,
});

const bellBody = path(
  [
    [90, 195],
    [105, 140],
    [150, 85],
    [195, 140],
    [210, 195],
  ],
  [
    [0, 0],
    [0, 25],
    [-25, 0],
    [0, -35],
    [-10, -10],
  ],
  [
    [10, -10],
    [0, -35],
    [25, 0],
    [0, 25],
    [0, 0],
  ],
  true,
);
const clapper = path(
  [
    [132, 210],
    [168, 210],
  ],
  [
    [0, 0],
    [-4, 16],
  ],
  [
    [4, 16],
    [0, 0],
  ],
  false,
);
const knob = straight([
  [150, 85],
  [150, 68],
]);
const drawOn = {
  ty: 'tm',
  s: still(0),
  e: keyed([
    [0, [0]],
    [24, [100]],
  ]),
  o: still(0),
  m: 1,
};

const bell = layer(
  1,
  'bell',
  {
    o: still(100),
    r: keyed([
      [34, [0]],
      [42, [12]],
      [50, [-10]],
      [58, [6]],
      [66, [0]],
    ]),
    p: still([150, 70, 0]),
    a: still([150, 70, 0]),
    s: keyed(
      [
        [24, [100, 100, 100]],
        [36, [108, 108, 100]],
        [52, [100, 100, 100]],
      ],
      easeXYZ,
    ),
  },
  [{ ty: 'gr', nm: 'glyph', it: [bellBody, clapper, knob, drawOn, stroke(14), groupTransform] }],
);

const ripple = layer(
  2,
  'ripple',
  {
    o: keyed([
      [34, [0]],
      [38, [60]],
      [72, [0]],
    ]),
    r: still(0),
    p: still([150, 150, 0]),
    a: still([150, 150, 0]),
    s: keyed(
      [
        [34, [70, 70, 100]],
        [72, [118, 118, 100]],
      ],
      easeXYZ,
    ),
  },
  [
    {
      ty: 'gr',
      nm: 'ring',
      it: [{ ty: 'el', p: still([150, 150]), s: still([230, 230]) }, stroke(6), groupTransform],
    },
  ],
);

const animation = {
  v: '5.7.0',
  fr: 30,
  ip: 0,
  op: frames,
  w: 300,
  h: 300,
  nm: 'Notewell logo',
  ddd: 0,
  assets: [],
  layers: [bell, ripple],
};

writeFileSync(new URL('../static/logo-animation.json', import.meta.url), JSON.stringify(animation));
