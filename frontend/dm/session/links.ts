// The addresses the Session tab hands out, from the page's own location: the
// join and spectator links, the LAN link for phones when the server announces
// a local network name, and the walk-up address the QR code carries.

/** The parts of `window.location` the links are made from. */
export interface PageLocation {
  protocol: string;
  hostname: string;
  port: string;
  origin: string;
}

export const joinLink = (page: Pick<PageLocation, 'origin'>, code: string) => `${page.origin}/play?code=${code}`;
export const spectatorLink = (page: Pick<PageLocation, 'origin'>, code: string) => `${page.origin}/spectate?code=${code}`;

/** The server's local network name: `mdnsName`, else `mdnsHost`; none when neither is known. */
export function lanName(version: { mdnsName?: string; mdnsHost?: string } | null): string | null {
  return version?.mdnsName || version?.mdnsHost || null;
}

/** The port as written in a link: the page's, or the default of its protocol spelled out. */
export const portOf = (page: Pick<PageLocation, 'protocol' | 'port'>) => page.port || (page.protocol === 'https:' ? '443' : '80');

export function lanLink(page: Pick<PageLocation, 'protocol' | 'port'>, name: string | null, code: string): string | null {
  return name ? `${page.protocol}//${name}:${portOf(page)}/play?code=${code}` : null;
}

const LOOPBACK = /^(localhost|127(?:\.\d{1,3}){3}|\[?::1\]?)$/i;
export const isLoopback = (hostname: string) => LOOPBACK.test(hostname);

/**
 * What a phone at the table should open. A page reached over the network is
 * already at an address the phone can reach; the desktop's own window sits on
 * the loopback address, so there the server's network address is used, first
 * a numeric one (no name lookup to fail), then its announced name.
 */
export function walkUpAddress(page: PageLocation, code: string, lan: { addresses?: readonly string[]; name?: string | null }): string {
  if (!isLoopback(page.hostname)) return joinLink(page, code);
  const [address] = lan.addresses ?? [];
  if (address) return `${page.protocol}//${address.includes(':') ? `[${address}]` : address}:${portOf(page)}/play?code=${code}`;
  return lanLink(page, lan.name ?? null, code) ?? joinLink(page, code);
}
