-- Templates of delivery notes (printed, mailed, customs) and packing lists, beside the company's own.
INSERT OR IGNORE INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, ControlImpresion, TablaControlImpresion, Instrucciones) VALUES
  ('ALBARAN', 'Albarán', 'Albaran', 'Grafico', 'A4', '', 'Ninguno', '',
   '[SISTEMA]' || char(13, 10) || 'AlturaLinea=5' || char(13, 10) || 'InicioLineas=80' || char(13, 10) || 'FinLineas=250' || char(13, 10) ||
   '[CABECERA]' || char(13, 10) || 'Text=10;10;0;ALBARAN' || char(13, 10) || 'Text=120;10;0;Nº' || char(13, 10) || 'Camp=150;10;0;NumeroAlbaran' || char(13, 10) ||
   'Camp=150;16;0;FechaAlbaran' || char(13, 10) || 'Camp=10;25;100;Membrete;5' || char(13, 10) || 'Text=120;25;0;Cliente' || char(13, 10) ||
   'Camp=150;25;0;CodigoCliente' || char(13, 10) || 'Camp=120;31;0;SuPedido' || char(13, 10) || 'Camp=10;60;0;DescripcionFPago' || char(13, 10) ||
   '[LINEAS]' || char(13, 10) || 'Camp=10;0;0;CodigoArticulo' || char(13, 10) || 'Camp=50;0;70;Descripcion;3' || char(13, 10) ||
   'Camp=125;0;0;Cantidad' || char(13, 10) || 'Camp=150;0;0;Precio' || char(13, 10) || 'Camp=175;0;0;Importe' || char(13, 10) ||
   '[PIE]' || char(13, 10) || 'Text=120;260;0;Base' || char(13, 10) || 'Camp=150;260;0;BaseImponible' || char(13, 10) ||
   'Text=120;266;0;IVA' || char(13, 10) || 'Camp=150;266;0;Impuestos' || char(13, 10) || 'Text=120;272;0;TOTAL' || char(13, 10) ||
   'Camp=150;272;0;TotalAlbaran' || char(13, 10)),
  ('ALBMAIL', 'Albarán por correo', 'Albaran E-Mail', 'Grafico', 'A4', '', 'Ninguno', '',
   '[SISTEMA]' || char(13, 10) || 'AlturaLinea=5' || char(13, 10) || 'InicioLineas=60' || char(13, 10) || 'FinLineas=250' || char(13, 10) ||
   '[CABECERA]' || char(13, 10) || 'Text=10;10;0;ALBARAN (COPIA POR CORREO)' || char(13, 10) || 'Camp=150;10;0;NumeroAlbaran' || char(13, 10) ||
   'Camp=10;25;100;Membrete;5' || char(13, 10) || '[LINEAS]' || char(13, 10) || 'Camp=10;0;0;CodigoArticulo' || char(13, 10) ||
   'Camp=50;0;70;Descripcion;3' || char(13, 10) || 'Camp=125;0;0;Cantidad' || char(13, 10) || 'Camp=175;0;0;Importe' || char(13, 10) ||
   '[PIE]' || char(13, 10) || 'Text=120;272;0;TOTAL' || char(13, 10) || 'Camp=150;272;0;TotalAlbaran' || char(13, 10)),
  ('ALBADUANA', 'Albarán de aduana', 'Albaran Aduana', 'Grafico', 'A4', '', 'Ninguno', '',
   '[SISTEMA]' || char(13, 10) || 'AlturaLinea=5' || char(13, 10) || 'InicioLineas=70' || char(13, 10) || 'FinLineas=250' || char(13, 10) ||
   '[CABECERA]' || char(13, 10) || 'Text=10;10;0;DOCUMENTO DE ADUANA' || char(13, 10) || 'Camp=150;10;0;NumeroAlbaran' || char(13, 10) ||
   'Camp=10;25;100;Membrete;5' || char(13, 10) || 'Camp=120;25;0;CodigoAduana' || char(13, 10) || 'Camp=120;31;0;Incoterms' || char(13, 10) ||
   'Camp=10;55;60;CodigoMercancia;3' || char(13, 10) || '[LINEAS]' || char(13, 10) || 'Camp=10;0;0;CodigoArticulo' || char(13, 10) ||
   'Camp=50;0;70;Descripcion;3' || char(13, 10) || 'Camp=125;0;0;Cantidad' || char(13, 10) || 'Camp=150;0;30;NumeroLote;3' || char(13, 10) ||
   '[PIE]' || char(13, 10) || 'Camp=150;266;0;PesoNeto' || char(13, 10) || 'Camp=150;272;0;PesoBruto' || char(13, 10)),
  ('LEMPAQUE', 'Lista de empaque', 'Lista Empaque', 'Grafico', 'A4', '', 'Ninguno', '',
   '[SISTEMA]' || char(13, 10) || 'AlturaLinea=5' || char(13, 10) || 'InicioLineas=60' || char(13, 10) || 'FinLineas=250' || char(13, 10) ||
   '[CABECERA]' || char(13, 10) || 'Text=10;10;0;LISTA DE EMPAQUE' || char(13, 10) || 'Camp=150;10;0;NumeroAlbaran' || char(13, 10) ||
   'Camp=10;25;100;Membrete;5' || char(13, 10) || '[LINEAS]' || char(13, 10) || 'Camp=10;0;0;NumeroEnvaseContenedor' || char(13, 10) ||
   'Camp=25;0;0;NumeroEnvase' || char(13, 10) || 'Camp=40;0;0;CodigoArticulo' || char(13, 10) || 'Camp=90;0;0;Cantidad' || char(13, 10) ||
   'Camp=115;0;0;CantidadEnvases' || char(13, 10) || 'Camp=140;0;0;PesoNeto' || char(13, 10) || 'Camp=165;0;0;PesoBruto' || char(13, 10) ||
   '[PIE]' || char(13, 10) || 'Camp=120;272;0;TotalEnvases' || char(13, 10) || 'Camp=150;272;0;TotalCantidad' || char(13, 10));
