// The map scene model (pure): records and their normalisers, event payloads,
// and the reducers that keep a view's copy of the session.

export * from './records';
export * from './payloads';
export * from './reducers';
