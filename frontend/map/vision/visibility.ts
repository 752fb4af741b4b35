// The visibility polygon, fast. It casts the rays of the plain algorithm and
// returns the same points in the same order; what it saves is
// testing every segment on every ray. Segments are filed into angular sectors
// round the origin, nearest first, and a ray scans its sector only until the
// remaining segments lie beyond its best hit. A sector fully spanned by a near
// segment drops everything behind that segment's far end.

import type { Segment } from './segments';

const ANGLE_STEP = 1e-5;
const PARALLEL = 1e-9;
const T_MIN = 1e-9;
const U_SLACK = 1e-9;
const TWO_PI = 2 * Math.PI;
const COS_STEP = Math.cos(ANGLE_STEP);
const SIN_STEP = Math.sin(ANGLE_STEP);

/** Segments as one flat list ax, ay, bx, by, … */
export interface PackedSegments {
  data: Float64Array;
  count: number;
}

export function packSegments(segments: readonly Segment[]): PackedSegments {
  const data = new Float64Array(segments.length * 4);
  segments.forEach((s, i) => {
    data[4 * i] = s.ax;
    data[4 * i + 1] = s.ay;
    data[4 * i + 2] = s.bx;
    data[4 * i + 3] = s.by;
  });
  return { data, count: segments.length };
}

// Scratch buffers, grown on demand and reused: the polygon is computed many
// times per recompute and garbage would dominate.
let capacity = 0;
let WX = new Float64Array(0);
let WY = new Float64Array(0);
let EX = new Float64Array(0);
let EY = new Float64Array(0);
let NUM = new Float64Array(0);
let LOW = new Float64Array(0);
let FLOOR = new Float64Array(0);
let LO = new Float64Array(0);
let HI = new Float64Array(0);
let FAR = new Float64Array(0);
let SLO = new Float64Array(0);
let SHI = new Float64Array(0);
let ORDER = new Int32Array(0);
let BUCKET = new Int32Array(0);
let CAND = new Float64Array(0);
let SORTED = new Float64Array(0);
let SORTED_AT = new Int32Array(0);
let UX = new Float64Array(0);
let UY = new Float64Array(0);
let SLOT = new Int32Array(0);
let SFILL = new Int32Array(0);
let OUT = new Float64Array(0);

function reserve(n: number): void {
  if (n <= capacity) return;
  capacity = Math.max(n, capacity * 2, 64);
  WX = new Float64Array(capacity);
  WY = new Float64Array(capacity);
  EX = new Float64Array(capacity);
  EY = new Float64Array(capacity);
  NUM = new Float64Array(capacity);
  LOW = new Float64Array(capacity);
  FLOOR = new Float64Array(capacity);
  LO = new Float64Array(capacity);
  HI = new Float64Array(capacity);
  FAR = new Float64Array(capacity);
  SLO = new Float64Array(capacity);
  SHI = new Float64Array(capacity);
  ORDER = new Int32Array(capacity);
  BUCKET = new Int32Array(capacity);
  CAND = new Float64Array(capacity * 2);
  SORTED = new Float64Array(capacity * 2);
  SORTED_AT = new Int32Array(capacity * 2);
  UX = new Float64Array(capacity * 2);
  UY = new Float64Array(capacity * 2);
  SLOT = new Int32Array(capacity * 2 + 1);
  SFILL = new Int32Array(capacity * 2 + 1);
  OUT = new Float64Array(capacity * 12);
}

/**
 * Sorts the first m angles (all within −π..π) into SORTED: a counting sort
 * by angle bucket, then insertion sort inside the buckets, which hold about
 * one each. Far cheaper than a general sort for tens of thousands of rays.
 */
function sortAngles(m: number): void {
  const buckets = m;
  const scale = buckets / TWO_PI;
  SLOT.fill(0, 0, buckets + 1);
  for (let i = 0; i < m; i++) {
    let b = Math.floor((CAND[i]! + Math.PI) * scale);
    b = b < 0 ? 0 : b >= buckets ? buckets - 1 : b;
    SLOT[b + 1]!++;
  }
  for (let b = 0; b < buckets; b++) SLOT[b + 1]! += SLOT[b]!;
  SFILL.set(SLOT.subarray(0, buckets));
  for (let i = 0; i < m; i++) {
    const a = CAND[i]!;
    let b = Math.floor((a + Math.PI) * scale);
    b = b < 0 ? 0 : b >= buckets ? buckets - 1 : b;
    // Insertion into the bucket's filled part keeps it sorted.
    const first = SLOT[b]!;
    let j = SFILL[b]!++;
    while (j > first && SORTED[j - 1]! > a) {
      SORTED[j] = SORTED[j - 1]!;
      SORTED_AT[j] = SORTED_AT[j - 1]!;
      j--;
    }
    SORTED[j] = a;
    SORTED_AT[j] = i;
  }
}

let sectorCapacity = 0;
let START = new Int32Array(0);
let FILL = new Int32Array(0);
let COVER = new Float64Array(0);
let ENTRIES = new Int32Array(0);

function reserveSectors(k: number): void {
  if (k + 1 <= sectorCapacity) return;
  sectorCapacity = k + 1;
  START = new Int32Array(sectorCapacity);
  FILL = new Int32Array(sectorCapacity);
  COVER = new Float64Array(sectorCapacity);
}

function reserveEntries(n: number): void {
  if (n > ENTRIES.length) ENTRIES = new Int32Array(Math.max(n, ENTRIES.length * 2));
}

// A segment that (nearly) passes through the origin spans every direction.
const EVERYWHERE = Number.POSITIVE_INFINITY;

/**
 * Files the segments into sectors (two passes: count, then fill, making the
 * same decisions both times). Returns the number of entries.
 */
function distribute(n: number, k: number, scale: number, fill: boolean): number {
  COVER.fill(Infinity, 0, k);
  let entries = 0;
  for (let o = 0; o < n; o++) {
    const i = ORDER[o]!;
    const low = LOW[i]!;
    const lo = LO[i]!;
    const hi = HI[i]!;
    let s0: number;
    let s1: number;
    let canCover = false;
    if (hi === EVERYWHERE) {
      s0 = 0;
      s1 = k - 1;
    } else {
      s0 = Math.floor((lo + Math.PI) * scale);
      s1 = Math.floor((hi + Math.PI) * scale);
      if (s1 - s0 + 1 >= k) {
        s0 = 0;
        s1 = k - 1;
      } else {
        canCover = FAR[i]! > 0;
      }
    }
    const cover = FAR[i]!;
    for (let s = s0; s <= s1; s++) {
      const sector = s < 0 ? s + k : s >= k ? s - k : s;
      if (low > COVER[sector]!) continue;
      if (fill) ENTRIES[FILL[sector]!++] = i;
      else START[sector]!++;
      entries++;
      if (canCover && cover < COVER[sector]!) {
        const secLo = s / scale - Math.PI;
        const secHi = (s + 1) / scale - Math.PI;
        if (SLO[i]! < secLo && secHi < SHI[i]!) COVER[sector] = cover;
      }
    }
  }
  return entries;
}

/**
 * The visibility polygon of (ox, oy) inside the box x0..x1 × y0..y1, whose
 * edges are the border: flat x1, y1, x2, y2, … sorted by angle. With the box
 * 0..W × 0..H this is the map's visibility polygon.
 */
export function visibilityPolygonInBox(
  ox: number,
  oy: number,
  x0: number,
  y0: number,
  x1: number,
  y1: number,
  segments: PackedSegments,
): Float32Array {
  if (!Number.isFinite(ox) || !Number.isFinite(oy)) return new Float32Array(0);
  const count = segments.count;
  const src = segments.data;
  const n = count + 4;
  reserve(n);

  // Candidate angles: the box corners, then both ends of every segment.
  const corners = [x0, y0, x1, y0, x1, y1, x0, y1];
  let m = 0;
  for (let c = 0; c < 4; c++) {
    UX[m] = corners[2 * c]! - ox;
    UY[m] = corners[2 * c + 1]! - oy;
    CAND[m++] = Math.atan2(corners[2 * c + 1]! - oy, corners[2 * c]! - ox);
  }
  const cornerAngle = [CAND[0]!, CAND[1]!, CAND[2]!, CAND[3]!];

  let maxLow = 0;
  for (let i = 0; i < n; i++) {
    let ax: number, ay: number, bx: number, by: number, angA: number, angB: number;
    if (i < count) {
      ax = src[4 * i]!;
      ay = src[4 * i + 1]!;
      bx = src[4 * i + 2]!;
      by = src[4 * i + 3]!;
      angA = Math.atan2(ay - oy, ax - ox);
      angB = Math.atan2(by - oy, bx - ox);
      UX[m] = ax - ox;
      UY[m] = ay - oy;
      CAND[m++] = angA;
      UX[m] = bx - ox;
      UY[m] = by - oy;
      CAND[m++] = angB;
    } else {
      const c = i - count;
      const d = (c + 1) % 4;
      ax = corners[2 * c]!;
      ay = corners[2 * c + 1]!;
      bx = corners[2 * d]!;
      by = corners[2 * d + 1]!;
      angA = cornerAngle[c]!;
      angB = cornerAngle[d]!;
    }
    const wx = ax - ox;
    const wy = ay - oy;
    const ex = bx - ax;
    const ey = by - ay;
    WX[i] = wx;
    WY[i] = wy;
    EX[i] = ex;
    EY[i] = ey;
    NUM[i] = wx * ey - wy * ex;

    // Nearest distance from the origin to the segment.
    const len2 = ex * ex + ey * ey;
    let px = wx;
    let py = wy;
    if (len2 > 0) {
      let s = -(wx * ex + wy * ey) / len2;
      s = s < 0 ? 0 : s > 1 ? 1 : s;
      px = wx + s * ex;
      py = wy + s * ey;
    }
    const near = Math.sqrt(px * px + py * py);
    const len = Math.sqrt(len2);
    // Hits may lie a hair beyond the ends, so the bound is lowered a little.
    const low = near * (1 - 1e-12) - 1e-9 * (len + 1);
    LOW[i] = low;
    if (low > maxLow) maxLow = low;

    if (near < 1e-7 * (len + 1)) {
      LO[i] = -Math.PI;
      HI[i] = EVERYWHERE;
      FAR[i] = 0;
      continue;
    }
    let lo: number, hi: number;
    const diff = angB - angA;
    if (diff > Math.PI) {
      lo = angB;
      hi = angA + TWO_PI;
    } else if (diff < -Math.PI) {
      lo = angA;
      hi = angB + TWO_PI;
    } else if (diff >= 0) {
      lo = angA;
      hi = angB;
    } else {
      lo = angB;
      hi = angA;
    }
    const margin = 1e-10 + (4e-9 * (len + 1)) / near;
    LO[i] = lo - margin;
    HI[i] = hi + margin;
    // Directions this far inside the ends surely meet the segment.
    SLO[i] = lo + margin;
    SHI[i] = hi - margin;
    // A segment can stand in front of a whole sector when a ray through it
    // surely hits: not (nearly) parallel to the rays and not through the origin.
    const far = Math.sqrt(Math.max(wx * wx + wy * wy, (wx + ex) * (wx + ex) + (wy + ey) * (wy + ey)));
    FAR[i] = (len * near) / far > 1e-6 && near > 1e-6 ? far * (1 + 1e-12) + 1e-9 : 0;
  }

  // Nearest first, by a counting sort on the lowered distance.
  const buckets = Math.min(4096, Math.max(16, n));
  const step = (maxLow + 1e-9) / buckets;
  const bucketStart = new Int32Array(buckets + 1);
  for (let i = 0; i < n; i++) {
    const low = LOW[i]!;
    let b = low <= 0 ? 0 : Math.floor(low / step);
    if (b >= buckets) b = buckets - 1;
    BUCKET[i] = b;
    FLOOR[i] = b === 0 ? -Infinity : b * step * (1 - 1e-12);
    bucketStart[b + 1]!++;
  }
  for (let b = 0; b < buckets; b++) bucketStart[b + 1]! += bucketStart[b]!;
  for (let i = 0; i < n; i++) ORDER[bucketStart[BUCKET[i]!]!++] = i;

  // Sectors: about one per eight segments; more cost more to fill than they save.
  let k = 64;
  while (k < n / 8 && k < 1 << 15) k <<= 1;
  const scale = k / TWO_PI;
  reserveSectors(k);
  START.fill(0, 0, k + 1);
  const total = distribute(n, k, scale, false);
  // Prefix sums: START[s] becomes where sector s begins.
  let acc = 0;
  for (let s = 0; s < k; s++) {
    const c = START[s]!;
    START[s] = acc;
    FILL[s] = acc;
    acc += c;
  }
  START[k] = acc;
  reserveEntries(total);
  distribute(n, k, scale, true);

  // The rays: every candidate angle and its two neighbours, ascending, each once.
  // Ray directions come from the end points themselves, turned by the small
  // step where needed: the same directions as cos and sin of the angles to
  // within rounding, at a fraction of the cost.
  for (let c = 0; c < m; c++) {
    const len = Math.sqrt(UX[c]! * UX[c]! + UY[c]! * UY[c]!);
    if (len > 0) {
      UX[c] = UX[c]! / len;
      UY[c] = UY[c]! / len;
    } else {
      UX[c] = Math.cos(CAND[c]!);
      UY[c] = Math.sin(CAND[c]!);
    }
  }
  sortAngles(m);
  const sorted = SORTED;
  let written = 0;
  let ia = 0; // next a − step
  let ib = 0; // next a
  let ic = 0; // next a + step
  let last = NaN;
  while (ic < m) {
    const va = ia < m ? sorted[ia]! - ANGLE_STEP : Infinity;
    const vb = ib < m ? sorted[ib]! : Infinity;
    const vc = sorted[ic]! + ANGLE_STEP;
    let angle: number;
    let dx: number;
    let dy: number;
    if (va <= vb && va <= vc) {
      angle = va;
      const c = SORTED_AT[ia++]!;
      dx = UX[c]! * COS_STEP + UY[c]! * SIN_STEP;
      dy = UY[c]! * COS_STEP - UX[c]! * SIN_STEP;
    } else if (vb <= vc) {
      angle = vb;
      const c = SORTED_AT[ib++]!;
      dx = UX[c]!;
      dy = UY[c]!;
    } else {
      angle = vc;
      const c = SORTED_AT[ic++]!;
      dx = UX[c]! * COS_STEP - UY[c]! * SIN_STEP;
      dy = UY[c]! * COS_STEP + UX[c]! * SIN_STEP;
    }
    if (angle === last) continue;
    last = angle;

    let norm = angle;
    if (norm < -Math.PI) norm += TWO_PI;
    else if (norm >= Math.PI) norm -= TWO_PI;
    let sector = Math.floor((norm + Math.PI) * scale);
    if (sector < 0) sector = 0;
    else if (sector >= k) sector = k - 1;

    let best = Infinity;
    const end = START[sector + 1]!;
    for (let e = START[sector]!; e < end; e++) {
      const i = ENTRIES[e]!;
      if (FLOOR[i]! > best) break;
      if (LOW[i]! > best) continue;
      const den = dx * EY[i]! - dy * EX[i]!;
      if (Math.abs(den) < PARALLEL) continue;
      const t = NUM[i]! / den;
      if (t > T_MIN && t < best) {
        const u = (WX[i]! * dy - WY[i]! * dx) / den;
        if (u >= -U_SLACK && u <= 1 + U_SLACK) best = t;
      }
    }
    if (best < Infinity) {
      OUT[written++] = ox + best * dx;
      OUT[written++] = oy + best * dy;
    }
  }
  // Single precision is within a thousandth of a pixel on any map, and half
  // the size keeps tens of thousands of points below the allocator's
  // threshold for fresh pages, whose first touch cost as much as the rays.
  const out = new Float32Array(written);
  out.set(OUT.subarray(0, written));
  return out;
}

/** The map's visibility polygon: the same points, in the same order, as the plain algorithm. */
export function visibilityPolygon(
  ox: number,
  oy: number,
  width: number,
  height: number,
  segments: readonly Segment[] | PackedSegments,
): Float32Array {
  const packed = Array.isArray(segments) ? packSegments(segments) : (segments as PackedSegments);
  return visibilityPolygonInBox(ox, oy, 0, 0, width, height, packed);
}
