// Nothing of its own: the module only carries the IVI-C face's exports.
