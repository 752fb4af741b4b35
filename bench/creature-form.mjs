/* global document */
// Time from opening the creature editor form on a stored full character (the
// record has arrived) to the form being ready for input, in Chromium on a
// phone viewport with the CPU throttled 4×. Target: ≤ 300 ms. The baseline,
// measured in the same run, is the whole page load of the same route without
// an id (the page shell, no form), for scale. Run after `npm run build`.
import { startBackend } from '../e2e/lib/backend.mjs';
import { launchChromium } from '../e2e/lib/chromium.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 7);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const skills = ['acrobatics', 'arcana', 'history', 'insight', 'investigation', 'perception', 'stealth'];
const fullCharacter = {
  name: 'Ilsa Varn',
  is_player_character: true,
  player_owner: 'Mira',
  char_class: 'Wizard',
  char_level: 9,
  subtype: 'Elf',
  intelligence: 18,
  dexterity: 14,
  save_int: 8,
  save_wis: 5,
  ...Object.fromEntries(skills.map((s) => [`skill_${s}`, 6])),
  languages: 'Common, Elvish, Draconic (understands but cannot speak), Sylvan',
  senses: [{ type: 'darkvision', range: 60 }],
  spell_slots: { 1: { total: 4, used: 1 }, 2: { total: 3, used: 0 }, 3: { total: 3, used: 2 }, 4: { total: 3, used: 0 }, 5: { total: 1, used: 0 } },
  spells: Array.from({ length: 40 }, (_, i) => ({
    id: 1000 + i,
    name: `Spell ${i}`,
    level: i % 6,
    type: i % 2 ? 'combat' : 'utility',
    school: 'Evocation',
    duration: i % 5 ? 'Instantaneous' : 'Concentration, up to 1 minute',
    damage_entries: [{ damage: '3d6', damage_type: 'Fire' }],
    description: 'A long description. '.repeat(20),
  })),
  inventory: Array.from({ length: 30 }, (_, i) => ({
    item_type: ['item', 'weapon', 'armor', 'magic_item'][i % 4],
    name: i === 0 ? 'Torch' : `Item ${i}`,
    qty: 1,
    desc: 'Some notes. '.repeat(10),
    damage_entries: [{ damage: '1d8', damage_type: 'Slashing' }],
    ac_base: 12,
    armor_category: 'light',
  })),
  actions: Array.from({ length: 8 }, (_, i) => ({ name: `Action ${i}`, desc: 'Does a thing. '.repeat(10) })),
  currency_gp: 123,
};

const backend = await startBackend();
const browser = await launchChromium({ viewport: { width: 390, height: 844 }, hasTouch: true });
try {
  const created = await fetch(`${backend.url}/api/creatures`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(fullCharacter),
  });
  if (created.status !== 201) throw new Error(`could not store the character: ${created.status} ${await created.text()}`);
  const { id } = await created.json();

  // Milliseconds from navigation start until `ready` holds in the page.
  async function openAt(path, ready, since) {
    const page = await browser.context.newPage();
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.goto(backend.url + path, { waitUntil: 'commit' });
    await page.waitForFunction(ready, undefined, { polling: 'raf' });
    const at = await page.evaluate((pattern) => {
      const now = performance.now();
      if (!pattern) return now;
      const fetched = performance.getEntriesByType('resource').find((e) => new RegExp(pattern).test(e.name));
      return now - fetched.responseEnd;
    }, since);
    await page.close();
    return at;
  }
  const formReady = () => {
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Update Creature');
    const name = document.querySelector('input[name="name"]');
    return Boolean(button && !button.disabled && name && name.value === 'Ilsa Varn');
  };
  const shellReady = () => document.querySelector('[data-view="edit-character"]')?.textContent?.includes('Missing') ?? false;

  // One warm-up of each, so both read the scripts from the cache.
  const record = `/api/creatures/${id}$`;
  await openAt(`/edit-character?id=${id}`, formReady, record);
  await openAt('/edit-character', shellReady);
  const form = [];
  const shell = [];
  for (let run = 0; run < RUNS; run++) {
    form.push(await openAt(`/edit-character?id=${id}`, formReady, record));
    shell.push(await openAt('/edit-character', shellReady));
  }
  const f = median(form);
  const s = median(shell);
  console.log('creature editor form, CPU throttled 4×, median of', RUNS);
  console.log(`  page load without the form (baseline)      ${s.toFixed(0)} ms`);
  console.log(`  full character: record arrived → form ready ${f.toFixed(0)} ms (target ≤ 300 ms)`);
  console.log(`ratio form opening / page load: ${(f / s).toFixed(2)}`);
} finally {
  await browser.close();
  await backend.stop();
}
