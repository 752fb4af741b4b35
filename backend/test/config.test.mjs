import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { describe, it } from 'node:test';

const require = createRequire(import.meta.url);
const { readConfig, ConfigError, lanAddresses, serverUrls, DEFAULT_WEB_ROOT } = require('../dist/server.js');

const CWD = '/srv/wyrmhold';
const WEB = '/opt/web';

describe('readConfig', () => {
  // env → expected fields
  const valid = [
    [{}, { port: 3001, dataDir: CWD, webRoot: WEB }],
    [{ PORT: '3004' }, { port: 3004 }],
    [{ PORT: ' 3010 ' }, { port: 3010 }],
    [{ PORT: '0' }, { port: 0 }],
    [{ PORT: '' }, { port: 3001 }],
    [{ VTT_DATA_DIR: '/home/dm/.wyrmhold' }, { dataDir: '/home/dm/.wyrmhold' }],
    [{ VTT_DATA_DIR: 'data' }, { dataDir: path.join(CWD, 'data') }],
    [{ VTT_DATA_DIR: '  ' }, { dataDir: CWD }],
    [{ VTT_WEB_ROOT: 'frontend/dist' }, { webRoot: path.join(CWD, 'frontend/dist') }],
  ];
  for (const [env, expected] of valid) {
    it(`reads ${JSON.stringify(env)}`, () => {
      const config = readConfig(env, CWD, WEB);
      for (const [key, value] of Object.entries(expected)) assert.equal(config[key], value, key);
    });
  }

  for (const port of ['abc', '3001x', '-1', '65536', '1e3', '30.5']) {
    it(`refuses PORT=${port}`, () => {
      assert.throws(() => readConfig({ PORT: port }, CWD, WEB), (err) => err instanceof ConfigError && err.message.includes(port));
    });
  }

  it('defaults the web root to frontend/dist beside the backend', () => {
    assert.equal(DEFAULT_WEB_ROOT, path.resolve(import.meta.dirname, '../../frontend/dist'));
  });
});

describe('lanAddresses', () => {
  const v4 = (address, internal = false) => ({ address, family: 'IPv4', internal, netmask: '255.255.255.0', mac: '', cidr: null });
  const cases = [
    ['skips loopback', { lo: [v4('127.0.0.1', true)], eth0: [v4('192.168.1.20')] }, ['192.168.1.20']],
    ['skips link-local', { eth0: [v4('169.254.10.3')], wlan0: [v4('10.0.0.7')] }, ['10.0.0.7']],
    ['skips IPv6', { eth0: [{ ...v4('fe80::1'), family: 'IPv6' }, v4('172.16.0.4')] }, ['172.16.0.4']],
    ['accepts a numeric family', { eth0: [{ ...v4('192.168.0.9'), family: 4 }] }, ['192.168.0.9']],
    ['keeps every interface in order, once each', { eth0: [v4('192.168.1.20')], wlan0: [v4('10.0.0.7'), v4('192.168.1.20')] }, ['192.168.1.20', '10.0.0.7']],
    ['finds none on a loopback-only machine', { lo: [v4('127.0.0.1', true)] }, []],
    ['tolerates an interface without entries', { eth0: undefined }, []],
  ];
  for (const [name, interfaces, expected] of cases) {
    it(name, () => assert.deepEqual(lanAddresses(interfaces), expected));
  }

  it('turns addresses into URLs with the port', () => {
    assert.deepEqual(serverUrls(3002, { eth0: [v4('192.168.1.20')] }), {
      local: 'http://127.0.0.1:3002/',
      lan: ['http://192.168.1.20:3002/'],
    });
  });
});
