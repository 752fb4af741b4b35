import { describe, expect, it } from 'vitest';
import { scanLineReader, type ScanLine } from './spell-scan-http';

const page = (n: number) => ({ kind: 'page', page: n, total: 2, spellsFound: n, spellsImported: n, spellsSkippedDuplicates: 0, hallucinationsDropped: 0, durationMs: 5, mode: 'vision ×3', error: null, newSpells: [] });

function read(chunks: string[]): ScanLine[] {
  const lines: ScanLine[] = [];
  const reader = scanLineReader((line) => lines.push(line));
  for (const chunk of chunks) reader.push(chunk);
  reader.end();
  return lines;
}

describe('scan stream lines', () => {
  const start = JSON.stringify({ kind: 'start', pages: 2 });
  const p1 = JSON.stringify(page(1));
  const done = JSON.stringify({ kind: 'done', pages: 2, spellsFound: 1, spellsImported: 1, spellsSkippedDuplicates: 0, pageErrors: [] });

  it.each([
    ['one chunk', [`${start}\n${p1}\n${done}\n`], ['start', 'page', 'done']],
    ['a line split across chunks is joined before parsing', [`${start}\n${p1.slice(0, 9)}`, `${p1.slice(9)}\n`, `${done}\n`], ['start', 'page', 'done']],
    ['a line that is not JSON is skipped and the next applied', [`${start}\n<html>proxy error</html>\n${p1}\n`], ['start', 'page']],
    ['blank lines and objects of no known kind are skipped', [`\n   \n${start}\n{"kind":"progress"}\n[1,2]\n${done}\n`], ['start', 'done']],
    ['a last line without a line feed still counts', [`${start}\n${done}`], ['start', 'done']],
    ['an error line is passed on', [`${start}\n{"kind":"error","error":"The scan failed"}\n`], ['start', 'error']],
  ])('%s', (_name, chunks, kinds) => {
    expect(read(chunks).map((l) => l.kind)).toEqual(kinds);
  });

  it('keeps every field of a page line', () => {
    expect(read([`${p1}\n`])).toEqual([page(1)]);
  });
});
