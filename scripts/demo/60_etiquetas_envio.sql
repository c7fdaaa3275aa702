-- Demo print template of the shipping labels of company 1: one label per package with the
-- consignee's address, telephone, carrier, order and package counter.
INSERT OR IGNORE INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, ControlImpresion, TablaControlImpresion, Instrucciones) VALUES
  ('ETIENV', 'Etiqueta de envío (bultos)', 'Envio', 'Grafico', '100x60', '', 'Ninguno', '',
   '[SISTEMA]' || char(13, 10) || '[CABECERA]' || char(13, 10) || 'Rect=2;2;98;58;1' || char(13, 10) ||
   'Camp=5;5;90;Membrete;5' || char(13, 10) || 'Camp=5;32;40;Telefono' || char(13, 10) ||
   'Camp=5;37;70;NombreTransporte' || char(13, 10) || 'Camp=5;42;40;SuPedido' || char(13, 10) ||
   'Camp=5;47;30;NumeroAlbaran' || char(13, 10) || 'Conc=60;47;35;ContadorBultos+"/"+NumeroBultos' || char(13, 10));
