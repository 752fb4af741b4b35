// Whispers, handouts, treasure and coins: from the DM to players.
import {
  creatureWallet,
  queueWhisper,
  saveCurrency,
  saveInventory,
} from '../../store/sessions';
import type { Handler, Outgoing } from '../types';

export const dmWhisper: Handler<'dm_whisper'> = {
  roles: ['dm'],
  apply({ db, presence, now }, binding, { targetName, message }) {
    const delivered = presence.socketsOf(binding.sessionId, targetName, 'player');
    const out: Outgoing[] = [];
    if (delivered > 0) {
      out.push({ to: { kind: 'player', name: targetName }, event: 'whisper_received', payload: { message, ts: now() } });
    } else {
      // Kept until the player joins again.
      queueWhisper(db, binding.sessionId, targetName, message, now());
    }
    out.push({ to: { kind: 'sender' }, event: 'whisper_sent', payload: { targetName, message, delivered } });
    return out;
  },
};

export const sendHandout: Handler<'send_handout'> = {
  roles: ['dm'],
  relay: true,
  apply(_deps, _binding, { target, title, body, imageUrl }) {
    const payload = { title, body, imageUrl };
    const to = target === 'all' ? ({ kind: 'players' } as const) : ({ kind: 'player', name: target } as const);
    return [{ to, event: 'handout_received', payload }];
  },
};

export const sendTreasure: Handler<'send_treasure'> = {
  roles: ['dm'],
  apply({ db }, binding, { creatureId, items }) {
    const wallet = creatureWallet(db, binding.sessionId, creatureId);
    if (!wallet) return [];
    // Each received item gets a list id of its own within this inventory.
    let nextId = wallet.inventory.reduce((max, item) => Math.max(max, Number(item.id) || 0), 0);
    const received = items.map((item) => ({ ...item, id: ++nextId }));
    const newInventory = [...wallet.inventory, ...received];
    saveInventory(db, creatureId, newInventory);
    return [{ to: { kind: 'players' }, event: 'treasure_received', payload: { creatureId, items: received, newInventory } }];
  },
};

export const sendCurrency: Handler<'send_currency'> = {
  roles: ['dm'],
  apply({ db }, binding, { creatureId, gp, sp, cp }) {
    const wallet = creatureWallet(db, binding.sessionId, creatureId);
    if (!wallet) return [];
    const newGp = wallet.currency_gp + gp;
    const newSp = wallet.currency_sp + sp;
    const newCp = wallet.currency_cp + cp;
    // Taking more coins than the character has is refused, not clamped.
    if (newGp < 0 || newSp < 0 || newCp < 0) return [];
    saveCurrency(db, creatureId, newGp, newSp, newCp);
    return [
      {
        to: { kind: 'players' },
        event: 'currency_received',
        payload: { creatureId, gp, sp, cp, newGp, newSp, newCp },
      },
    ];
  },
};
