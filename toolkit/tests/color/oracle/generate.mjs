// Writes expected.json: what the published reference gives for the seeds below, so the C++ tests
// can demand the same values. Run `npm install` and then `npm run generate` in this folder; the
// program and its tests never need Node, the output is committed.
import {writeFileSync} from 'node:fs';
import {Hct, MaterialDynamicColors, SchemeTonalSpot} from '@material/material-color-utilities';

const seeds = [
  0xff3d5afe,  // the maker's seed
  0xff000000, 0xff010101, 0xff0b0b0d, 0xff808080, 0xff5f6368, 0xfff5f5f7, 0xfffefefe, 0xffffffff,
  0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xffffd600, 0xfffbc02d, 0xff00ffff, 0xff00bcd4,
  0xffff00ff, 0xff6f4e37, 0xff123456, 0xff9c27b0, 0xff2e8b57, 0xffe4572e,
];

// Roles in the order the C++ scheme lists them.
const roles = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer', 'inversePrimary',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'surface', 'surfaceDim', 'surfaceBright', 'surfaceContainerLowest', 'surfaceContainerLow',
  'surfaceContainer', 'surfaceContainerHigh', 'surfaceContainerHighest',
  'onSurface', 'onSurfaceVariant', 'surfaceVariant', 'outline', 'outlineVariant',
  'inverseSurface', 'inverseOnSurface', 'shadow', 'scrim', 'surfaceTint',
];

const hex = (argb) => (argb >>> 0).toString(16).toUpperCase().padStart(8, '0');

function scheme(seed, isDark) {
  const s = new SchemeTonalSpot(Hct.fromInt(seed), isDark, 0);
  return Object.fromEntries(roles.map((r) => [r, hex(MaterialDynamicColors[r].getArgb(s))]));
}

const schemes = seeds.map((seed) => {
  const hct = Hct.fromInt(seed);
  return {
    seed: hex(seed),
    hue: hct.hue,
    chroma: hct.chroma,
    tone: hct.tone,
    light: scheme(seed, false),
    dark: scheme(seed, true),
  };
});

// The solver on a grid, with chromas beyond every gamut and tones at and near the ends.
const solver = [];
for (let hue = 0; hue < 360; hue += 22.5) {
  for (const chroma of [0, 3, 16, 36, 48, 84, 150]) {
    for (const tone of [0, 0.5, 4, 10, 25, 40, 49.6, 50, 60, 71.3, 90, 98, 99.5, 100]) {
      solver.push([hue, chroma, tone, hex(Hct.from(hue, chroma, tone).toInt())]);
    }
  }
}

// One value per line keeps reviews and diffs readable.
const lines = [];
lines.push('{');
lines.push('  "schemes": [');
schemes.forEach((s, i) => {
  lines.push('    {');
  lines.push(`      "seed": "${s.seed}", "hue": ${s.hue}, "chroma": ${s.chroma}, "tone": ${s.tone},`);
  for (const brightness of ['light', 'dark']) {
    const entries = roles.map((r) => `        "${r}": "${s[brightness][r]}"`);
    lines.push(`      "${brightness}": {`);
    lines.push(entries.join(',\n'));
    lines.push(brightness === 'light' ? '      },' : '      }');
  }
  lines.push(i + 1 < schemes.length ? '    },' : '    }');
});
lines.push('  ],');
lines.push('  "solver": [');
lines.push(solver.map((e) => `    [${e[0]}, ${e[1]}, ${e[2]}, "${e[3]}"]`).join(',\n'));
lines.push('  ]');
lines.push('}');

// npm runs scripts in this folder.
const out = 'expected.json';
writeFileSync(out, lines.join('\n') + '\n');
console.log(`wrote ${schemes.length} seeds x 2 brightnesses x ${roles.length} roles, ` +
            `${solver.length} solver cases to ${out}`);
