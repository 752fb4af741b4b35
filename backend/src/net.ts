import type { NetworkInterfaceInfo } from 'node:os';

type Interfaces = NodeJS.Dict<NetworkInterfaceInfo[]>;

/**
 * IPv4 addresses other devices on the network can reach this machine at:
 * loopback and link-local (169.254.x.x, no DHCP answer) ones are useless to them.
 */
export function lanAddresses(interfaces: Interfaces): string[] {
  const found: string[] = [];
  for (const entries of Object.values(interfaces)) {
    for (const entry of entries ?? []) {
      // Node 18.0–18.3 reported the family as a number.
      const family: unknown = entry.family;
      const isV4 = family === 'IPv4' || family === 4;
      if (!isV4 || entry.internal || entry.address.startsWith('169.254.')) continue;
      if (!found.includes(entry.address)) found.push(entry.address);
    }
  }
  return found;
}

export function serverUrls(port: number, interfaces: Interfaces): { local: string; lan: string[] } {
  return {
    local: `http://127.0.0.1:${port}/`,
    lan: lanAddresses(interfaces).map((address) => `http://${address}:${port}/`),
  };
}
