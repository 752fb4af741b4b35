// The character builder's steps as pure edits of a creature record.
export * from './background-step';
export * from './class-step';
export * from './custom-content';
export * from './gear';
export * from './multiclass-step';
export * from './proficiencies';
export * from './race-step';
export * from './tags';
export * from './text-list';
