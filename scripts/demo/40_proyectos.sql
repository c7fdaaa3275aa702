-- Demo rows of the project work orders (company 1): two templates of an
-- installation job, one under the other, with their commercial, external
-- and internal units. Tables are created by the program; a row already
-- there is left as it is.
INSERT OR IGNORE INTO ORDENFP (CodigoPlantilla, Descripcion, CodigoCliente, Cantidad, PrecioVenta, PlazoEntrega,
  DescripcionAmpliada, CodigoArticulo, TipoOrden, PlantillaPrincipal, PrecioKilometro, OperarioDirectorProyecto) VALUES
  ('INST-SOPORTES', 'Instalación de soportes murales', 0, 2, 1850, '30',
   'Montaje en obra de los soportes murales tipo A, con anclajes y prueba de carga.', 'SOPORTE-A', 'Instalación', '',
   0.35, 1),
  ('INST-SOPORTES-1', 'Preparación de la chapa', 0, 2, 0, '10', '', 'CHAPA-2', 'Taller', 'INST-SOPORTES', 0.35, 4);
INSERT OR IGNORE INTO UDADCOMP (CodigoPlantilla, Unidad, CodigoArticulo, Descripcion, NumeroPlano, CodigoProveedor,
  Cantidad, Precio, Descuento, Importe) VALUES
  ('INST-SOPORTES', '010', 'TORN-M6', 'Tornillo DIN 933 M6x20 zincado', 'PL-1001', 0, 400, 0.035, 0, 14),
  ('INST-SOPORTES', '020', 'TUER-M6', 'Tuerca DIN 934 M6 zincada', 'PL-1001', 0, 400, 0.018, 5, 6.84),
  ('INST-SOPORTES', '030', 'SOPORTE-A', 'Soporte mural tipo A montado', 'PL-1002', 0, 20, 6.5, 10, 117),
  ('INST-SOPORTES-1', '010', 'CHAPA-2', 'Chapa acero S235 2 mm 1000x2000', 'PL-2001', 0, 60, 0.95, 0, 57);
INSERT OR IGNORE INTO UDADEXTP (CodigoPlantilla, Unidad, CodigoOperacion, Descripcion, NumeroPlano, CodigoProveedor,
  Cantidad, PrecioTrabajos, PrecioMateriales) VALUES
  ('INST-SOPORTES', '040', 'GALV', 'Galvanizado en caliente', 'PL-1002', 0, 20, 3.2, 0.8);
INSERT OR IGNORE INTO UDADINTP (CodigoPlantilla, Unidad, CodigoOperacion, Descripcion, CodigoOperario, Cantidad,
  Tiempo, Tarifa, TipoOperacion) VALUES
  ('INST-SOPORTES', '050', 'MONT', 'Montaje en obra', 2, 2, 16, 28, 'Interna'),
  ('INST-SOPORTES', '060', 'INSP', 'Prueba de carga', 4, 0, 2, 35, 'Control'),
  ('INST-SOPORTES-1', '010', 'CORTE', 'Corte y plegado', 3, 2, 6, 28, 'Interna');
