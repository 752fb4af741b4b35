// The read-only rules views: stat block, spell card and actions reference.
export { StatBlock, type StatBlockProps } from './StatBlock';
export { SpellCard, type SpellCardProps } from './SpellCard';
export { ActionsReference, type ActionsReferenceProps } from './ActionsReference';
export { statBlockView, spellCardView, type StatBlockView, type SpellCardView } from './lines';
export { ACTIONS_REFERENCE, type TurnOption, type TurnOptionGroup } from './actions';
