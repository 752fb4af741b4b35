// What the DM sends the player, as notices: whispers (each for 12 s from its
// own arrival), the treasure or coin notice (the newest for 6 s), a handout and
// a concentration check (until closed). Kept in memory only.
import type {
  ConcentrationCheckPayload,
  CurrencyReceivedPayload,
  HandoutReceivedPayload,
  TreasureReceivedPayload,
  WhisperReceivedPayload,
} from '../../protocol/records';
import type { Effects } from '../../session/effects';
import { toFiniteNumber } from '../../shared/coerce';
import { createStore, type ReadableStore } from '../../shared/store';
import { TimedList, type Timed } from '../../shared/timed-list';
import { signed } from '../../rules/derive';

export const WHISPER_MS = 12_000;
export const TREASURE_MS = 6_000;

export interface Whisper {
  id: string;
  message: string;
}

export interface TreasureEntry {
  /** "2× Potion of Healing — Heals 2d4+2", "10 GP, 5 SP". */
  text: string;
  coins: boolean;
}

export interface TreasureNotice {
  title: string;
  entries: TreasureEntry[];
}

export interface Handout {
  title: string;
  imageUrl: string;
  body: string;
}

export interface ConcentrationCheck {
  damage: number;
  spellName: string;
  dc: number;
  /** Null when the DM gave none. */
  bonus: number | null;
}

type Random = () => number;

/** "w-" + the server's time + "-" + five base-36 characters. */
export function whisperId(ts: unknown, random: Random = Math.random): string {
  let tail = '';
  while (tail.length < 5) tail += Math.floor(random() * 36).toString(36);
  return `w-${String(ts ?? '')}-${tail}`;
}

const text = (v: unknown) => (typeof v === 'string' ? v : v === undefined || v === null ? '' : String(v));

/** One treasure line: the quantity with "× " when above 1, the name, and " — " with the description. */
export function treasureEntryText(item: Readonly<Record<string, unknown>>): string {
  const qty = toFiniteNumber(item.qty) ?? 1;
  const desc = text(item.desc).trim();
  return `${qty > 1 ? `${qty}× ` : ''}${text(item.name)}${desc ? ` — ${desc}` : ''}`;
}

/** "10 GP, 5 SP": the non-zero amounts. */
export function coinsText(gp: unknown, sp: unknown, cp: unknown): string {
  const parts: string[] = [];
  for (const [amount, unit] of [
    [gp, 'GP'],
    [sp, 'SP'],
    [cp, 'CP'],
  ] as const) {
    const n = toFiniteNumber(amount) ?? 0;
    if (n !== 0) parts.push(`${n} ${unit}`);
  }
  return parts.join(', ');
}

export function noticeTitle(entries: readonly TreasureEntry[]): string {
  return entries[0]?.coins ? 'You received currency!' : 'You received treasure!';
}

export function treasureNotice(payload: Pick<TreasureReceivedPayload, 'items'>): TreasureNotice {
  const items = Array.isArray(payload.items) ? payload.items : [];
  const entries = items.filter((i) => typeof i === 'object' && i !== null).map((i) => ({ text: treasureEntryText(i), coins: false }));
  return { title: noticeTitle(entries), entries };
}

export function currencyNotice(payload: Pick<CurrencyReceivedPayload, 'gp' | 'sp' | 'cp'>): TreasureNotice {
  const entries = [{ text: coinsText(payload.gp, payload.sp, payload.cp), coins: true }];
  return { title: noticeTitle(entries), entries };
}

export function readHandout(payload: Partial<HandoutReceivedPayload>): Handout {
  return { title: text(payload.title).trim() || 'Handout', imageUrl: text(payload.imageUrl), body: text(payload.body) };
}

/** The check, when it is for the player's own token. */
export function concentrationFor(payload: Partial<ConcentrationCheckPayload>, ownTokenId: number | null): ConcentrationCheck | null {
  if (ownTokenId === null || toFiniteNumber(payload.tokenId) !== ownTokenId) return null;
  const bonus = toFiniteNumber(payload.conSaveBonus);
  return {
    damage: toFiniteNumber(payload.damage) ?? 0,
    spellName: text(payload.spellName),
    dc: toFiniteNumber(payload.dc) ?? 10,
    bonus: bonus === undefined ? null : bonus,
  };
}

/** "Roll a Constitution save against DC 12. (Your CON save: +3)" */
export function concentrationPrompt(check: ConcentrationCheck): string {
  return `Roll a Constitution save against DC ${check.dc}.${check.bonus !== null ? ` (Your CON save: ${signed(check.bonus)})` : ''}`;
}

export const concentrationRollLabel = (check: ConcentrationCheck) => `Roll d20${check.bonus !== null ? ` ${signed(check.bonus)}` : ''}`;

export function concentrationRoll(check: ConcentrationCheck): { dice: 'd20'; count: 1; modifier: number; label: string } {
  return { dice: 'd20', count: 1, modifier: check.bonus ?? 0, label: `Concentration save (DC ${check.dc})` };
}

type Clock = ConstructorParameters<typeof TimedList>[1];

export interface NoticesOptions {
  effects: Effects;
  ownTokenId: ReadableStore<number | null>;
  /** The character id gifts must name to be shown. */
  characterId: number | null;
  clock?: Clock;
  random?: Random;
}

export interface Notices {
  whispers: ReadableStore<readonly Timed<Whisper>[]>;
  treasure: ReadableStore<Timed<TreasureNotice> | null>;
  handout: ReadableStore<Handout | null>;
  concentration: ReadableStore<ConcentrationCheck | null>;
  dismissWhisper(id: number): void;
  closeTreasure(): void;
  closeHandout(): void;
  closeConcentration(): void;
  /** Starts listening to the effects; the returned function stops it and every pending removal. */
  listen(): () => void;
}

/** The DM's notices, listened to for as long as the tools are shown (`listen`). */
export function createNotices({ effects, ownTokenId, characterId, clock, random }: NoticesOptions): Notices {
  const whispers = createStore<readonly Timed<Whisper>[]>([]);
  const treasure = createStore<Timed<TreasureNotice> | null>(null);
  const handout = createStore<Handout | null>(null);
  const concentration = createStore<ConcentrationCheck | null>(null);
  const whisperList = new TimedList<Whisper>((entries) => whispers.set(entries), clock);
  // One notice at a time: a newer one takes the place and its own full time.
  const treasureList = new TimedList<TreasureNotice>((entries) => treasure.set(entries.at(-1) ?? null), clock);
  const showTreasure = (notice: TreasureNotice) => {
    const before = treasure.get();
    treasureList.add(notice, TREASURE_MS);
    if (before) treasureList.remove(before.id);
  };
  const mine = (creatureId: unknown) => characterId !== null && toFiniteNumber(creatureId) === characterId;

  /** Subscribes to the notices; the returned function stops it and every pending removal. */
  const listen = () => {
    const offs = [
      effects.on('whisper_received', (p: WhisperReceivedPayload) => {
        if (!p) return;
        whisperList.add({ id: whisperId(p.ts, random), message: text(p.message) }, WHISPER_MS);
      }),
      effects.on('treasure_received', (p: TreasureReceivedPayload) => {
        if (p && mine(p.creatureId)) showTreasure(treasureNotice(p));
      }),
      effects.on('currency_received', (p: CurrencyReceivedPayload) => {
        if (p && mine(p.creatureId)) showTreasure(currencyNotice(p));
      }),
      effects.on('handout_received', (p: HandoutReceivedPayload) => {
        if (p) handout.set(readHandout(p));
      }),
      effects.on('concentration_check', (p: ConcentrationCheckPayload) => {
        const check = p ? concentrationFor(p, ownTokenId.get()) : null;
        if (check) concentration.set(check);
      }),
    ];
    return () => {
      for (const off of offs) off();
      whisperList.dispose();
      treasureList.dispose();
    };
  };

  return {
    whispers,
    treasure,
    handout,
    concentration,
    dismissWhisper: (id) => whisperList.remove(id),
    closeTreasure: () => {
      const current = treasure.get();
      if (current) treasureList.remove(current.id);
    },
    closeHandout: () => handout.set(null),
    closeConcentration: () => concentration.set(null),
    listen,
  };
}
