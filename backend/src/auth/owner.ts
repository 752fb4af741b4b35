// Who owns this installation: whoever sits at the machine itself (the desktop
// window talks to the server over loopback), or a DM who proved the master
// password and carries the owner's mark in a DM cookie. Installation-wide
// powers (AI providers and keys, calls to addresses the caller names,
// plugins) are theirs alone.
import { isIPv4, isIPv6 } from 'node:net';
import type { Request } from 'express';
import { hasOwnerMark } from './dm-cookie';

/** Whether a peer address is this machine's own loopback. */
export function isLoopback(address: string | undefined): boolean {
  if (!address) return false;
  const v4 = address.startsWith('::ffff:') ? address.slice(7) : address;
  if (isIPv4(v4)) return v4.startsWith('127.');
  return isIPv6(address) && address === '::1';
}

export interface OwnerRule {
  /** The key of owner marks in DM cookies; undefined without a master password. */
  readonly key: Buffer | undefined;
  isOwner(req: Request): boolean;
}

export interface OwnerRuleOptions {
  cookieSecret: Buffer;
  ownerKey: Buffer | undefined;
  /** Which peer addresses sit at the owner's machine; loopback unless a test says otherwise. */
  isOwnerAddress?: (address: string) => boolean;
}

export function ownerRule({ cookieSecret, ownerKey, isOwnerAddress = isLoopback }: OwnerRuleOptions): OwnerRule {
  return {
    key: ownerKey,
    isOwner(req) {
      const peer = req.socket.remoteAddress;
      if (peer !== undefined && isOwnerAddress(peer)) return true;
      return hasOwnerMark(req, cookieSecret, ownerKey);
    },
  };
}
