// The selected token's creature: its stat block and, in tabs, what it carries,
// its spells and its loot. A failed load opens nothing.
import { useEffect, useState } from 'react';
import { OffensiveSpellTable, WeaponTable } from '../../creatures/AttackTables';
import { StatBlock } from '../../creatures/statblock';
import { getCreature } from '../../protocol/creatures-http';
import type { CreatureRecord } from '../../rules/creature';
import { toFiniteNumber } from '../../shared/coerce';
import { Modal, TabPanel, Tabs } from '../../ui';
import { chanceColour, currencyLine, offensiveSpells, readList, spellLevels, viewerTabs, weaponRows } from './viewer-logic';

type Rec = Readonly<Record<string, unknown>>;

/** The print dialog with only the stat block on the page; the mark comes off once the dialog closes. */
function printStatBlock() {
  document.body.classList.add('combat-printing');
  window.addEventListener('afterprint', () => document.body.classList.remove('combat-printing'), { once: true });
  window.print();
}

export function StatBlockViewer({ creatureId, onClose }: { creatureId: number; onClose: () => void }) {
  const [creature, setCreature] = useState<CreatureRecord | null>(null);
  const [tab, setTab] = useState('stats');
  useEffect(() => {
    const controller = new AbortController();
    void getCreature(creatureId, { signal: controller.signal }).then((result) => {
      if (controller.signal.aborted) return;
      if (result.ok) setCreature(result.data);
      else onClose();
    });
    return () => controller.abort();
  }, [creatureId, onClose]);
  if (!creature) return null;
  const record = creature as unknown as Rec;
  const tabs = viewerTabs(record);
  return (
    <Modal
      title={
        <span className="combat-viewer-title">
          {String(record.name ?? '')}
          <button type="button" className="ui-button combat-small" title="Print / Export as PDF" onClick={printStatBlock}>
            PDF
          </button>
          <button type="button" className="ui-button combat-small" aria-label="Close" onClick={onClose}>
            ✕
          </button>
        </span>
      }
      onClose={onClose}
      width={640}
    >
      <div className="combat-viewer-body">
        <Tabs label="Creature" idPrefix="combat-viewer" tabs={tabs} active={tab} onSelect={setTab} />
        <TabPanel idPrefix="combat-viewer" id={tab}>
          {tab === 'stats' && <StatBlock creature={creature} className="combat-printable" />}
          {tab === 'inventory' && <Inventory creature={record} />}
          {tab === 'spells' && <Spells creature={record} />}
          {tab === 'loot' && <Loot creature={record} />}
          {tab === 'weapons' && <Weapons creature={record} />}
        </TabPanel>
      </div>
    </Modal>
  );
}

function Inventory({ creature }: { creature: Rec }) {
  const items = readList(creature.inventory);
  const coins = currencyLine(creature);
  if (items.length === 0 && coins === '') return <p className="dm-hint">No inventory recorded.</p>;
  return (
    <div>
      {coins && <p className="combat-coins">{coins}</p>}
      <ul className="combat-items">
        {items.map((item, i) => (
          <li key={i}>
            <span className={item.equipped ? 'combat-equipped' : undefined}>
              {String(item.name ?? '')}
              {item.equipped ? ' (equipped)' : ''}
            </span>{' '}
            <span className="dm-muted">×{toFiniteNumber(item.qty) ?? 1}</span>
            {typeof item.desc === 'string' && item.desc !== '' && <div className="dm-muted">{item.desc}</div>}
          </li>
        ))}
      </ul>
    </div>
  );
}

function Spells({ creature }: { creature: Rec }) {
  const levels = spellLevels(creature);
  if (levels.length === 0) return <p className="dm-hint">No spells recorded.</p>;
  return (
    <div>
      {levels.map((l) => (
        <div key={l.level} className="combat-spell-level">
          <h4>{l.heading}</h4>
          {l.slots && <div className="dm-muted">{l.slots}</div>}
          {l.combat && (
            <div>
              <span style={{ color: '#f87171' }}>Combat:</span> {l.combat}
            </div>
          )}
          {l.utility && (
            <div>
              <span style={{ color: '#60a5fa' }}>Utility:</span> {l.utility}
            </div>
          )}
        </div>
      ))}
    </div>
  );
}

function Loot({ creature }: { creature: Rec }) {
  const loot = readList(creature.loot);
  if (loot.length === 0) return <p className="dm-hint">No loot table defined.</p>;
  return (
    <table className="combat-table">
      <thead>
        <tr>
          <th>Item</th>
          <th>Qty</th>
          <th>Chance</th>
        </tr>
      </thead>
      <tbody>
        {loot.map((item, i) => {
          const chance = toFiniteNumber(item.chance) ?? 0;
          return (
            <tr key={i}>
              <td>
                {String(item.name ?? '')}
                {typeof item.desc === 'string' && item.desc !== '' && <div className="dm-muted">{item.desc}</div>}
              </td>
              <td>{item.qty === undefined || item.qty === null || item.qty === '' ? '1' : String(item.qty)}</td>
              <td style={{ color: chanceColour(chance) }}>{chance}%</td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

function Weapons({ creature }: { creature: Rec }) {
  const weapons = weaponRows(creature);
  const spells = offensiveSpells(creature);
  return (
    <>
      {weapons.length === 0 ? (
        <p className="dm-hint">No weapons.</p>
      ) : (
        <WeaponTable
          rows={weapons}
          className="combat-table"
          caption="Weapons"
          rowClass={{ equipped: 'combat-equipped', carried: 'dm-muted' }}
        />
      )}
      {spells.length > 0 && <OffensiveSpellTable rows={spells} className="combat-table" caption="Offensive Spells" />}
    </>
  );
}
