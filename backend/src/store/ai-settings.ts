// The DM's AI settings, kept in server_settings under `ai_config`. The API keys
// inside are sealed with AES-256-GCM under a key file of their own beside the
// database, so a copied or shared database file does not give them away.
import { createCipheriv, createDecipheriv, randomBytes } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { AI_SECRET_FIELDS, readAiSettings, type AiSettings } from '../../../frontend/protocol/ai-settings';
import type { Db } from './db';
import { getSetting, setSetting } from './sessions';

export const AI_CONFIG_KEY = 'ai_config';
const KEY_FILE = 'ai-keys.secret';
const SEALED = /^sealed:v1:([A-Za-z0-9+/=]+):([A-Za-z0-9+/=]+):([A-Za-z0-9+/=]*)$/;

export interface AiSettingsStore {
  /** The stored record with its keys, or undefined when the DM never saved one. */
  read(): AiSettings | undefined;
  write(settings: AiSettings): void;
}

function loadKey(dataDir: string): Buffer {
  const file = path.join(dataDir, KEY_FILE);
  try {
    const key = Buffer.from(readFileSync(file, 'utf8').trim(), 'base64');
    if (key.length === 32) return key;
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code !== 'ENOENT') throw err;
  }
  const key = randomBytes(32);
  writeFileSync(file, key.toString('base64'), { mode: 0o600 });
  return key;
}

export function seal(key: Buffer, secret: string): string {
  if (secret === '') return '';
  const iv = randomBytes(12);
  const cipher = createCipheriv('aes-256-gcm', key, iv);
  const data = Buffer.concat([cipher.update(secret, 'utf8'), cipher.final()]);
  return `sealed:v1:${iv.toString('base64')}:${cipher.getAuthTag().toString('base64')}:${data.toString('base64')}`;
}

/** The secret, or empty when it cannot be opened (the key file was replaced). */
export function unseal(key: Buffer, stored: unknown): string {
  if (typeof stored !== 'string') return '';
  const match = SEALED.exec(stored);
  if (!match) return '';
  try {
    const decipher = createDecipheriv('aes-256-gcm', key, Buffer.from(match[1]!, 'base64'));
    decipher.setAuthTag(Buffer.from(match[2]!, 'base64'));
    return Buffer.concat([decipher.update(Buffer.from(match[3]!, 'base64')), decipher.final()]).toString('utf8');
  } catch {
    return '';
  }
}

export function aiSettingsStore(db: Db, dataDir: string): AiSettingsStore {
  let key: Buffer | undefined;
  const secretKey = () => (key ??= loadKey(dataDir));
  return {
    read() {
      const text = getSetting(db, AI_CONFIG_KEY);
      if (text === undefined) return undefined;
      let stored: unknown;
      try {
        stored = JSON.parse(text);
      } catch {
        return undefined;
      }
      if (!stored || typeof stored !== 'object') return undefined;
      const open: Record<string, unknown> = { ...(stored as Record<string, unknown>) };
      for (const field of AI_SECRET_FIELDS) open[field] = unseal(secretKey(), open[field]);
      return readAiSettings(open);
    },
    write(settings) {
      const sealed: Record<string, unknown> = { ...settings };
      for (const field of AI_SECRET_FIELDS) sealed[field] = seal(secretKey(), settings[field]);
      setSetting(db, AI_CONFIG_KEY, JSON.stringify(sealed));
    },
  };
}
