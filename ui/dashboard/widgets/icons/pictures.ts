// The picture set: 20 by 20 line drawings, stroke 1.5, in the current colour.

export interface PictureStroke {
  d: string;
  /** Filled with the current colour as well as stroked. */
  filled?: boolean;
}

function circle(cx: number, cy: number, r: number): string {
  return `M${cx - r} ${cy} a${r} ${r} 0 1 0 ${2 * r} 0 a${r} ${r} 0 1 0 ${-2 * r} 0`;
}

function dot(cx: number, cy: number): string {
  return `M${cx} ${cy} h.01`;
}

function polar(cx: number, cy: number, r: number, degrees: number): string {
  const a = (degrees * Math.PI) / 180;
  return `${(cx + r * Math.cos(a)).toFixed(2)} ${(cy + r * Math.sin(a)).toFixed(2)}`;
}

function gearOutline(teeth: number, inner: number, outer: number): string {
  const step = 360 / teeth;
  const parts: string[] = [];
  for (let i = 0; i < teeth; i++) {
    const mid = i * step;
    parts.push(
      `${i === 0 ? 'M' : 'L'}${polar(10, 10, inner, mid - 15)}`,
      `L${polar(10, 10, outer, mid - 9)}`,
      `L${polar(10, 10, outer, mid + 9)}`,
      `L${polar(10, 10, inner, mid + 15)}`,
      `A${inner} ${inner} 0 0 1 ${polar(10, 10, inner, mid + step - 15)}`,
    );
  }
  return `${parts.join(' ')} Z`;
}

const ring = circle(10, 10, 7.25);
const pinShape = 'M7 3 H13 M8 3 V8 L5.5 11.5 H14.5 L12 8 V3 M10 11.5 V17.5';
const bellShape = 'M4 14.5 H16 M5.5 14.5 V9 a4.5 4.5 0 0 1 9 0 V14.5 M8.5 17 H11.5 M10 3 V4.5';
const crossedOut = 'M3 3 L17 17';
const pullRequestSource = `${circle(5.5, 4.5, 1.75)} ${circle(5.5, 15.5, 1.75)} M5.5 6.25 V13.75`;

export const pictures = {
  check: [{ d: 'M4.5 10.5 L8 14 L15.5 6.5' }],
  'double-check': [{ d: 'M1.5 10.5 L5 14 L12.5 6.5 M9.5 13.5 L10 14 L17.5 6.5' }],
  pin: [{ d: pinShape }],
  'pin-off': [{ d: `${pinShape} ${crossedOut}` }],
  envelope: [
    {
      d: 'M4 4.5 H16 a1 1 0 0 1 1 1 V14.5 a1 1 0 0 1 -1 1 H4 a1 1 0 0 1 -1 -1 V5.5 a1 1 0 0 1 1 -1 Z M3.5 5.5 L10 10.5 L16.5 5.5',
    },
  ],
  bell: [{ d: bellShape }],
  'bell-off': [{ d: `${bellShape} ${crossedOut}` }],
  external: [
    {
      d: 'M9 4 H5 a1 1 0 0 0 -1 1 V15 a1 1 0 0 0 1 1 H15 a1 1 0 0 0 1 -1 V11 M12 4 H16 V8 M16 4 L9 11',
    },
  ],
  'dots-vertical': [{ d: `${dot(10, 4.5)} ${dot(10, 10)} ${dot(10, 15.5)}` }],
  'alert-circle': [{ d: `${ring} M10 6.5 V10.5 ${dot(10, 13.5)}` }],
  cross: [{ d: 'M5 5 L15 15 M15 5 L5 15' }],
  'triangle-down': [{ d: 'M5 7.5 H15 L10 13.5 Z', filled: true }],
  'chevrons-left': [{ d: 'M10 5 L5 10 L10 15 M15 5 L10 10 L15 15' }],
  gear: [{ d: `${gearOutline(8, 5.6, 7.5)} ${circle(10, 10, 2.25)}` }],
  person: [{ d: `${circle(10, 6.5, 3)} M3.5 17 a6.5 5.5 0 0 1 13 0` }],
  plus: [{ d: 'M10 4 V16 M4 10 H16' }],
  sort: [{ d: 'M6.5 16 V4 M3.5 7 L6.5 4 L9.5 7 M13.5 4 V16 M10.5 13 L13.5 16 L16.5 13' }],
  sync: [
    {
      d: 'M4.2 8.45 A6 6 0 0 1 15.2 7 M15.6 3.6 L15.2 7 L11.8 6.5 M15.8 11.55 A6 6 0 0 1 4.8 13 M4.4 16.4 L4.8 13 L8.2 13.5',
    },
  ],
  repo: [
    {
      d: 'M4.5 15.5 V4.5 a1.5 1.5 0 0 1 1.5 -1.5 H15.5 V13.5 H6 a1.5 1.5 0 0 0 0 3 H15.5 M8 6.5 H12',
    },
  ],
  search: [{ d: `${circle(8.5, 8.5, 5)} M12.25 12.25 L16.5 16.5` }],
  trash: [
    {
      d: 'M3.5 5.5 H16.5 M8 5.5 V3.5 H12 V5.5 M5 5.5 L6 16.5 H14 L15 5.5 M8.5 8.5 V13.5 M11.5 8.5 V13.5',
    },
  ],
  'arrow-up': [{ d: 'M10 16 V4 M5 9 L10 4 L15 9' }],
  'arrow-right': [{ d: 'M4 10 H16 M11 5 L16 10 L11 15' }],
  restore: [{ d: 'M5.2 6.4 A6 6 0 1 1 4 10.5 M3.8 3.2 L5.2 6.4 L8.5 5.4' }],
  'arrows-up': [{ d: 'M5 10.5 L10 5.5 L15 10.5 M5 15 L10 10 L15 15' }],
  'arrows-down': [{ d: 'M5 5 L10 10 L15 5 M5 9.5 L10 14.5 L15 9.5' }],
  github: [
    {
      d: `${ring} M7.75 16.75 V14 C5.5 13.75 4.5 12.5 4.5 10.25 C4.5 9.25 4.85 8.4 5.4 7.8 L5.1 5.5 L7.3 6.3 C8.1 6 9 5.85 10 5.85 C11 5.85 11.9 6 12.7 6.3 L14.9 5.5 L14.6 7.8 C15.15 8.4 15.5 9.25 15.5 10.25 C15.5 12.5 14.5 13.75 12.25 14 V16.75`,
    },
  ],
  gitlab: [{ d: 'M10 17 L2.75 11.5 L4.5 3.5 L7 9 H13 L15.5 3.5 L17.25 11.5 Z' }],
  'issue-open': [{ d: ring }, { d: circle(10, 10, 1.25), filled: true }],
  'issue-closed': [{ d: `${ring} M4.9 15.1 L15.1 4.9` }],
  'issue-completed': [{ d: `${ring} M6.75 10.25 L9 12.5 L13.25 8` }],
  'pull-request': [
    {
      d: `${pullRequestSource} ${circle(14.5, 15.5, 1.75)} M14.5 13.75 V7.5 a2 2 0 0 0 -2 -2 H9 M11 3.5 L9 5.5 L11 7.5`,
    },
  ],
  'pull-request-closed': [
    {
      d: `${pullRequestSource} ${circle(14.5, 15.5, 1.75)} M14.5 13.75 V10.5 M12.5 3.5 L16.5 7.5 M16.5 3.5 L12.5 7.5`,
    },
  ],
  'pull-request-draft': [
    {
      d: `${pullRequestSource} ${circle(14.5, 15.5, 1.75)} ${dot(14.5, 11)} ${dot(14.5, 7.75)} ${dot(14.5, 4.5)}`,
    },
  ],
  merge: [
    {
      d: `${pullRequestSource} ${circle(14.5, 11, 1.75)} M5.5 6.5 C5.5 9 7.5 11 10 11 H12.75`,
    },
  ],
  commit: [{ d: `${circle(10, 10, 3)} M2.5 10 H7 M13 10 H17.5` }],
  tag: [{ d: `M3 3.5 V9.75 L10.25 17 L17 10.25 L9.75 3 H3.5 Z ${circle(7, 7, 1.25)}` }],
  discussion: [
    {
      d: 'M2.5 3.5 H12.5 V10.5 H7 L4.5 13 V10.5 H2.5 Z M14.5 7.5 H17.5 V14 H15.5 V16.5 L13 14 H8.5 V12.5',
    },
  ],
} satisfies Record<string, PictureStroke[]>;

export type PictureName = keyof typeof pictures;

export const pictureNames = Object.keys(pictures) as PictureName[];
